// The range check that every record a plugin registers is judged by, and
// the judgements built on it, over an image of ranges laid out here: the
// edges a loaded plugin rarely shows (a record ending on its segment's last
// byte, a misaligned one, counts that are negative or whose size wraps).
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "tools/hostkit/plugin_file.h"

namespace {

using hostkit::Image;

// The plugin's data, and its code, as two segments of their own. The
// method table is last: a record past it is past the segment.
struct Data {
  ClassRecord record;
  char text[16];
  MethodRecord methods[4];
};
alignas(64) Data gData;
alignas(64) unsigned char gCode[64];
alignas(64) unsigned char gElsewhere[64];  // in no segment

uintptr_t At(const void* address) {
  return reinterpret_cast<uintptr_t>(address);
}

const void* Address(uintptr_t at) {
  // A word made up as an address, never dereferenced.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<const void*>(at);
}

HostFunction CodeAt(size_t offset) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<HostFunction>(At(gCode) + offset);
}

// The data segment ending `end` bytes into gData, and the code segment.
Image ImageOf(size_t end = sizeof gData) {
  Image image;
  image.Add({At(&gData), At(&gData) + end, true, false});
  image.Add({At(gCode), At(gCode) + sizeof gCode, true, true});
  return image;
}

TEST(RangeCheck, ARecordMayEndOnItsSegmentsLastByteAndNoFurther) {
  const size_t end = offsetof(Data, methods) + 2 * sizeof(MethodRecord);
  const Image image = ImageOf(end);
  const MethodRecord* last = &gData.methods[1];
  EXPECT_TRUE(image.Holds(last, sizeof *last, alignof(MethodRecord)));
  EXPECT_FALSE(image.Holds(last, sizeof *last + 1, 1));
  EXPECT_FALSE(image.Holds(Address(At(last + 1)), 1, 1));  // the byte past
  EXPECT_TRUE(image.Holds(&gData, end, 1));                // the whole segment
  Image data;  // the data segment alone: nothing lies before it
  data.Add({At(&gData), At(&gData) + end, true, false});
  EXPECT_FALSE(data.Holds(Address(At(&gData) - 1), 2, 1));
  EXPECT_TRUE(data.Holds(&gData, 1, 1));
  EXPECT_FALSE(ImageOf().Holds(gElsewhere, 1, 1));
}

TEST(RangeCheck, AMisalignedRecordIsRefused) {
  const Image image = ImageOf();
  const auto* bytes = reinterpret_cast<const unsigned char*>(&gData.methods[1]);
  EXPECT_FALSE(
      image.Holds(bytes + 1, sizeof(MethodRecord), alignof(MethodRecord)));
  EXPECT_FALSE(image.Holds(bytes + alignof(MethodRecord) / 2,
                           sizeof(MethodRecord), alignof(MethodRecord)));
  EXPECT_TRUE(image.Holds(bytes + 1, sizeof(MethodRecord), 1));
  EXPECT_FALSE(image.Holds(bytes + 1, 2, 2));  // an alignment of 2 as well
}

TEST(RangeCheck, ASizeThatWrapsTheAddressSpaceIsRefused) {
  const Image image = ImageOf();
  EXPECT_FALSE(image.Holds(&gData, SIZE_MAX, 1));
  EXPECT_FALSE(image.Holds(&gData.text, SIZE_MAX - At(&gData.text) + 2, 1));
}

TEST(RangeCheck, CodeMustLieInAnExecutableRangeAndDataInAReadableOne) {
  Image image = ImageOf();
  EXPECT_TRUE(image.Holds(gCode, 1, 1, true));
  EXPECT_FALSE(image.Holds(&gData, 1, 1, true));
  Image unreadable;
  unreadable.Add({At(&gData), At(&gData) + sizeof gData, false, false});
  EXPECT_FALSE(unreadable.Holds(&gData, 1, 1));
  EXPECT_FALSE(unreadable.HoldsText(gData.text));
}

TEST(RangeCheck, ATextMustEndWithinItsRange) {
  memcpy(gData.text, "abc", 4);
  const size_t textEnd = offsetof(Data, text) + 4;
  EXPECT_TRUE(ImageOf(textEnd).HoldsText(gData.text));       // NUL last
  EXPECT_FALSE(ImageOf(textEnd - 1).HoldsText(gData.text));  // NUL past
  EXPECT_FALSE(ImageOf(offsetof(Data, text)).HoldsText(gData.text));
}

// A class record of its own, sound but for what each case changes.
ClassRecord SoundClass() {
  memcpy(gData.text, "Name", 5);
  ClassRecord c = {};
  c.version = 1;
  c.name = gData.text;
  c.methods = gData.methods;
  c.methodCount = 4;
  for (MethodRecord& m : gData.methods) {
    m = {CodeAt(0), nullptr, "F as Integer"};
  }
  return c;
}

// The record's faults, record first and then its method table: "" for a
// sound one.
std::string Faults(const ClassRecord& c, const Image& image) {
  gData.record = c;
  const std::string fault = hostkit::ClassFault(image, &gData.record);
  return fault.empty() ? hostkit::MethodTableFault(image, gData.record) : fault;
}

TEST(RecordJudge, ClassRecords) {
  // Declarations are string literals of this program, not of the image:
  // the image here holds the records alone, so method records are judged
  // by the range check only.
  const struct {
    const char* name;
    void (*change)(ClassRecord*);
    const char* fault;
  } kCases[] = {
      {"sound", [](ClassRecord*) {}, ""},
      {"a property count of -1", [](ClassRecord* c) { c->propertyCount = -1; },
       "a property count of -1"},
      {"one property whose table lies outside the plugin",
       [](ClassRecord* c) {
         c->properties = gElsewhere;
         c->propertyCount = 1;
       },
       "a property table outside the plugin for 1 record"},
      {"one property whose table is misaligned",
       [](ClassRecord* c) {
         c->properties =
             reinterpret_cast<const unsigned char*>(&gData.methods[0]) + 1;
         c->propertyCount = 1;
       },
       "a property table outside the plugin for 1 record"},
      {"properties with no table", [](ClassRecord* c) { c->propertyCount = 2; },
       "no property table for 2 records"},
      {"one event whose table lies in the plugin's data",
       [](ClassRecord* c) {
         c->events = &gData.methods[0];
         c->eventCount = 1;
       },
       ""},
      {"a name outside the plugin",
       [](ClassRecord* c) { c->name = "elsewhere"; },
       "a name outside the plugin"},
      {"a super class name outside the plugin",
       [](ClassRecord* c) { c->superName = "elsewhere"; },
       "a super class name outside the plugin"},
      {"a super class name in the plugin",
       [](ClassRecord* c) { c->superName = gData.text; }, ""},
      {"an interface list outside the plugin",
       [](ClassRecord* c) { c->interfaces = "elsewhere"; },
       "an interface list outside the plugin"},
      {"a destructor outside the plugin",
       [](ClassRecord* c) { c->destructor = CodeAt(sizeof gCode); },
       "a constructor or destructor outside the plugin's code"},
      {"a destructor outside the plugin, after a constructor in its code",
       [](ClassRecord* c) {
         c->constructor = CodeAt(1);
         c->destructor = CodeAt(sizeof gCode);
       },
       "a constructor or destructor outside the plugin's code"},
      {"a constructor and destructor in the plugin's code",
       [](ClassRecord* c) { c->constructor = c->destructor = CodeAt(1); }, ""},
      {"a bind description count of -1",
       [](ClassRecord* c) { c->bindDescriptionCount = -1; },
       "a bind description count of -1"},
      {"event instances with no table",
       [](ClassRecord* c) { c->eventInstanceCount = 3; },
       "no event instance table for 3 records"},
      {"a constructor in the plugin's data",
       [](ClassRecord* c) {
         // NOLINTNEXTLINE(performance-no-int-to-ptr)
         c->constructor = reinterpret_cast<HostFunction>(At(&gData));
       },
       "a constructor or destructor outside the plugin's code"},
      {"a method count of -1", [](ClassRecord* c) { c->methodCount = -1; },
       "a method count of -1"},
      {"methods with no table", [](ClassRecord* c) { c->methods = nullptr; },
       "no method table for 4 methods"},
      {"no methods and no table",
       [](ClassRecord* c) {
         c->methods = nullptr;
         c->methodCount = 0;
       },
       ""},
      {"one method with no table",
       [](ClassRecord* c) {
         c->methods = nullptr;
         c->methodCount = 1;
       },
       "no method table for 1 method"},
      {"one method more than the segment holds",
       [](ClassRecord* c) { c->methods = &gData.methods[1]; },
       "a method count of 4, more records than the plugin holds at its "
       "method table"},
      // 0x15555556 records of 12 bytes (a 32-bit MethodRecord) are
      // 0x100000008 bytes: 8 once the size wraps 32 bits, which the
      // segment would hold.
      {"a method count whose size wraps",
       [](ClassRecord* c) { c->methodCount = 0x15555556; },
       "a method count of 357913942, more records than the plugin holds at "
       "its method table"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ClassRecord record = SoundClass();
    c.change(&record);
    EXPECT_EQ(Faults(record, ImageOf()), c.fault);
  }
}

TEST(RecordJudge, ARecordOnItsSegmentsLastByteIsSound) {
  ClassRecord record = SoundClass();
  record.name = nullptr;  // the text lies past the record
  gData.record = record;
  const Image image = ImageOf(offsetof(Data, record) + sizeof(ClassRecord));
  EXPECT_EQ(hostkit::ClassFault(image, &gData.record), "");
  EXPECT_EQ(hostkit::ClassFault(
                ImageOf(offsetof(Data, record) + sizeof(ClassRecord) - 1),
                &gData.record),
            "a record outside the plugin");
  const auto* misaligned = reinterpret_cast<const ClassRecord*>(
      reinterpret_cast<const unsigned char*>(&gData.record) + 1);
  EXPECT_EQ(hostkit::ClassFault(ImageOf(), misaligned),
            "a record outside the plugin");
}

// An interface list that begins in the plugin but whose end lies past it.
TEST(RecordJudge, AnInterfaceListMustEndInThePlugin) {
  ClassRecord record = SoundClass();
  record.name = nullptr;
  record.interfaces = gData.text;  // "Name", cut after "Na"
  gData.record = record;
  EXPECT_EQ(
      hostkit::ClassFault(ImageOf(offsetof(Data, text) + 2), &gData.record),
      "an interface list outside the plugin");
}

TEST(RecordJudge, MethodRecords) {
  SoundClass();
  const Image image = ImageOf();
  const auto* misaligned = reinterpret_cast<const MethodRecord*>(
      reinterpret_cast<const unsigned char*>(&gData.methods[0]) + 1);
  EXPECT_EQ(hostkit::MethodFault(image, misaligned),
            "a record outside the plugin");
  EXPECT_EQ(hostkit::MethodFault(image, nullptr), "a null record");
  // Sound but for its declaration, a literal of this program's.
  EXPECT_EQ(hostkit::MethodFault(image, &gData.methods[0]),
            "a declaration outside the plugin");
  memcpy(gData.text, "F as Integer", 13);
  gData.methods[0].declaration = gData.text;
  EXPECT_EQ(hostkit::MethodFault(image, &gData.methods[0]), "");
  gData.methods[0].setter = CodeAt(sizeof gCode);  // just past the code
  EXPECT_EQ(hostkit::MethodFault(image, &gData.methods[0]),
            "a setter outside the plugin's code");
  gData.methods[0].setter = nullptr;
  gData.methods[0].entry = CodeAt(sizeof gCode - 1);  // its last byte
  EXPECT_EQ(hostkit::MethodFault(image, &gData.methods[0]), "");
  gData.methods[0].entry = nullptr;
  EXPECT_EQ(hostkit::MethodFault(image, &gData.methods[0]), "no entry");
  gData.methods[0].entry = CodeAt(0);
  // A record that begins in the data but ends a byte past it.
  EXPECT_EQ(hostkit::MethodFault(
                ImageOf(offsetof(Data, methods) + sizeof(MethodRecord) - 1),
                &gData.methods[0]),
            "a record outside the plugin");
}

}  // namespace
