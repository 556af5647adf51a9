// localeinfo-check's checking process: the file looked at, the plugin
// loaded and entered with the kit's recording host, every record it
// registers judged before anything in it is read, and each case of the
// check (check_cases.h) called and held to Windows' own answer asked
// directly (win32_truth.h). Every step is written to the shared record
// first, so that the supervising process can tell a crash or a hang with
// the call that was running.
#include <windows.h>

#include "generated/platforms.h"
#include "tools/bare/kit.h"
#include "tools/check/shared.h"
#include "tools/hostkit/check_cases.h"
#include "tools/hostkit/child_win32.h"
#include "tools/hostkit/win32_truth.h"

namespace check {
namespace {

using bare::Line;
using hostkit::Value;
using hostkit::win32::Text;

Record* gRecord = nullptr;

// The platforms a DLL may be built for, by its PE Machine word, and what
// loads each (platforms.txt).
struct Platform {
  bool pe;
  // cppcheck-suppress unusedStructMember ; a column of the shared rows
  int elfClass;
  unsigned machine;
  const char* what;
  const char* folder;
  const char* program;  // the bundle's program that loads it, or null
  const char* loader;
};
constexpr Platform kPlatforms[] = {LOCALEINFO_BUNDLE_PLATFORMS};
constexpr const Platform& kOwn = kPlatforms[LOCALEINFO_OWN_PLATFORM];

// A line on standard error, after the program's name.
Line Complaint() {
  Line line;
  line << "localeinfo-check: ";
  return line;
}

// "error 2: The system cannot find the file specified.": the number and
// the system's own text for it, its inserts left as they are.
Line& SystemError(Line& line, DWORD code) {
  wchar_t text[512];
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, text, sizeof text / sizeof text[0], nullptr);
  while (length > 0 &&
         (text[length - 1] == L' ' || text[length - 1] == L'\r' ||
          text[length - 1] == L'\n' || text[length - 1] == L'.')) {
    --length;
  }
  text[length] = L'\0';
  line << "error " << int64_t{code} << ": ";
  if (length == 0) return line << "the system has no text for it";
  return line.Utf8(text);
}

uint16_t Word16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Word32(const unsigned char* p) {
  return Word16(p) | static_cast<uint32_t>(Word16(p + 2)) << 16;
}

// The file's bytes at `offset`, all of `size` or false.
bool ReadAt(HANDLE file, uint64_t offset, void* into, DWORD size) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  return ReadFile(file, into, size, &count, &at) && count == size;
}

// How far the section table and the sections' raw data reach into the
// file, which must hold them all for the loader to map the image.
void Reach(HANDLE file, uint64_t peAt, const unsigned char* image,
           uint64_t* table, uint64_t* sections) {
  const uint32_t count = Word16(image + 6);
  const uint64_t tableAt = peAt + 24 + Word16(image + 20);
  *table = tableAt + 40ull * count;
  *sections = 0;
  for (uint32_t i = 0; i < count; ++i) {
    unsigned char entry[40];
    if (!ReadAt(file, tableAt + 40ull * i, entry, sizeof entry)) return;
    const uint64_t size = Word32(entry + 16);  // SizeOfRawData
    const uint64_t at = Word32(entry + 20);    // PointerToRawData
    if (size > 0 && at + size > *sections) *sections = at + size;
  }
}

Line& CutShort(Line& line, uint64_t size, const char* part, uint64_t need) {
  return line << " is cut short: " << static_cast<int64_t>(size)
              << (size == 1 ? " byte" : " bytes") << ", and its " << part << " "
              << static_cast<int64_t>(need);
}

// What is wrong with the file as a plugin for this platform, judged from
// its headers alone; false, with the sentence printed, when anything is.
bool JudgeHeader(HANDLE file, uint64_t size, const wchar_t* path) {
  Line line = Complaint();
  line.Utf8(path);
  unsigned char header[64] = {};
  const bool whole = ReadAt(file, 0, header, sizeof header);
  if (size == 0) {
    line << " is empty, not a plugin file";
  } else if (size < 2 || header[0] != 'M' || header[1] != 'Z') {
    line << " is not a plugin file: not a DLL";
  } else if (!whole) {
    CutShort(line, size, "MS-DOS header needs", sizeof header);
  } else {
    const uint64_t peAt = Word32(header + 0x3C);
    unsigned char image[24] = {};
    if (peAt + sizeof image > size) {
      CutShort(line, size, "PE header needs", peAt + sizeof image);
    } else if (!ReadAt(file, peAt, image, sizeof image) ||
               Word32(image) != 0x00004550u) {  // "PE\0\0"
      line << " is an MS-DOS program, not a plugin file";
    } else if (!(Word16(image + 22) & IMAGE_FILE_DLL)) {
      line << " is a Windows program, not a DLL (a plugin file)";
    } else {
      const unsigned machine = Word16(image + 4);
      const Platform* found = nullptr;
      for (const Platform& platform : kPlatforms) {
        if (platform.pe && platform.machine == machine) found = &platform;
      }
      uint64_t table = 0, sections = 0;
      if (found == &kOwn) Reach(file, peAt, image, &table, &sections);
      if (found == &kOwn && table > size) {
        CutShort(line, size, "section headers need", table);
      } else if (found == &kOwn && sections > size) {
        CutShort(line, size, "sections need", sections);
      } else if (found == &kOwn) {
        return true;
      } else if (!found) {
        line << ": this is a DLL for machine ";
        line.Hex(machine) << ", for which LocaleInfo is not built";
      } else if (!found->program) {
        line << ": this is " << found->what << "; " << found->loader
             << " loads it, and no program of this bundle can";
      } else {
        line << ": this is " << found->what << ", and this is the "
             << kOwn.folder << " check: use " << found->program;
      }
    }
  }
  line.PrintError();
  return false;
}

// The file at the path looked at before anything loads it: a regular file
// that is a whole DLL of this platform; false, with what it is printed,
// otherwise.
bool LookAtFile(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Line line = Complaint();
    line.Utf8(path) << " is a directory, not a plugin file";
    line.PrintError();
    return false;
  }
  HANDLE file =
      CreateFileW(path, GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    Line line = Complaint();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      line.Utf8(path) << " does not exist (";
      SystemError(line, error) << ")";
    } else {
      line << "cannot read ";
      SystemError(line.Utf8(path) << ": ", error);
    }
    line.PrintError();
    return false;
  }
  bool sound = false;
  const DWORD type = GetFileType(file);
  if (type == FILE_TYPE_DISK) {
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    sound = JudgeHeader(file, static_cast<uint64_t>(size.QuadPart), path);
  } else {
    Line line = Complaint();
    line.Utf8(path) << (type == FILE_TYPE_CHAR   ? " is a device"
                        : type == FILE_TYPE_PIPE ? " is a pipe"
                                                 : " is not a regular file")
                    << ", not a plugin file";
    line.PrintError();
  }
  CloseHandle(file);
  return sound;
}

// The loaded plugin's image, as the loader mapped it: a pointer or table
// the plugin hands the host is read only where this says it lies.
class Image {
 public:
  explicit Image(const void* module)
      : base_(static_cast<const unsigned char*>(module)) {
    const unsigned char* pe = base_ + Word32(base_ + 0x3C);
    size_ = Word32(pe + 24 + 56);  // SizeOfImage, in PE32 and PE32+ alike
    sections_ = pe + 24 + Word16(pe + 20);
    sectionCount_ = Word16(pe + 6);
  }

  bool Holds(const void* p, uint64_t size, uint64_t alignment) const {
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto base = reinterpret_cast<uintptr_t>(base_);
    return at % alignment == 0 && at >= base && at - base <= size_ &&
           size <= size_ - (at - base);
  }

  // NUL-terminated within the image.
  bool HoldsText(const char* text) const {
    if (!Holds(text, 1, 1)) return false;
    const auto* end = base_ + size_;
    for (const auto* at = reinterpret_cast<const unsigned char*>(text);
         at < end; ++at) {
      if (*at == '\0') return true;
    }
    return false;
  }

  // In a section that holds code.
  bool HoldsCode(const void* p) const {
    const auto offset =
        reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(base_);
    if (!Holds(p, 1, 1)) return false;
    for (uint32_t i = 0; i < sectionCount_; ++i) {
      const unsigned char* section = sections_ + 40 * i;
      const uint32_t size = Word32(section + 8);    // VirtualSize
      const uint32_t start = Word32(section + 12);  // VirtualAddress
      if ((Word32(section + 36) & IMAGE_SCN_MEM_EXECUTE) && offset >= start &&
          offset - start < size) {
        return true;
      }
    }
    return false;
  }

 private:
  const unsigned char* base_;
  uint32_t size_;
  const unsigned char* sections_;
  uint32_t sectionCount_;
};

// What cannot be right about a method record, or null when nothing is.
const char* MethodFault(const Image& image, const MethodRecord* record) {
  bare::Signature signature;
  if (!record) return "a null record";
  if (!image.Holds(record, sizeof *record, alignof(MethodRecord))) {
    return "a record outside the plugin";
  }
  if (!record->declaration) return "no declaration";
  if (!image.HoldsText(record->declaration)) {
    return "a declaration outside the plugin";
  }
  if (!bare::Parse(record->declaration, &signature)) {
    return "a malformed declaration";
  }
  if (!record->entry) return "no entry";
  if (!image.HoldsCode(reinterpret_cast<const void*>(record->entry))) {
    return "an entry outside the plugin's code";
  }
  return nullptr;
}

// What cannot be right about a class record and its method table, or null.
const char* ClassFault(const Image& image, const ClassRecord* record) {
  if (!record) return "a null record";
  if (!image.Holds(record, sizeof *record, alignof(ClassRecord))) {
    return "a record outside the plugin";
  }
  if (!record->name || !image.HoldsText(record->name)) {
    return "no name in the plugin";
  }
  if (!record->methods || record->methodCount <= 0) return "no method table";
  if (!image.Holds(
          record->methods,
          sizeof(MethodRecord) * static_cast<uint64_t>(record->methodCount),
          alignof(MethodRecord))) {
    return "a method table that does not fit in the plugin";
  }
  return nullptr;
}

// "MALFORMED global function 2, Name as Integer: no entry".
void Malformed(const char* what, int64_t index, const MethodRecord* record,
               const Image& image, const char* fault) {
  Line line;
  line << "MALFORMED " << what << " " << index;
  if (record && image.Holds(record, sizeof *record, alignof(MethodRecord)) &&
      record->declaration && image.HoldsText(record->declaration)) {
    int64_t length = 0;
    while (record->declaration[length]) ++length;
    line << ", ";
    line.Quoted(record->declaration, length);
  }
  line << ": " << fault;
  line.Print();
}

// The events the recording keeps: more than fit are counted, not kept.
int KeptEvents() {
  const bare::Recording& r = bare::Recorded();
  constexpr int kRoom = sizeof r.events / sizeof r.events[0];
  return r.count < kRoom ? r.count : kRoom;
}

// Every record the plugin registered among the first `kept` events,
// judged; false, with each fault printed, when any cannot be right.
bool Judge(const Image& image, int kept) {
  const bare::Recording& r = bare::Recorded();
  bool sound = true;
  int64_t globals = 0, classes = 0;
  for (int i = 0; i < kept; ++i) {
    const bare::Event& event = r.events[i];
    if (event.kind == bare::Event::kRegisterMethod) {
      ++globals;
      if (const char* fault = MethodFault(image, event.method)) {
        Malformed("global function", globals, event.method, image, fault);
        sound = false;
      }
    } else if (event.kind == bare::Event::kRegisterClass) {
      ++classes;
      const ClassRecord* c = event.classRecord;
      if (const char* fault = ClassFault(image, c)) {
        Line line;
        line << "MALFORMED class " << classes << ": " << fault;
        line.Print();
        sound = false;
        continue;
      }
      for (int m = 0; m < c->methodCount; ++m) {
        if (const char* fault = MethodFault(image, &c->methods[m])) {
          Malformed("class method", m + 1, &c->methods[m], image, fault);
          sound = false;
        }
      }
    }
  }
  return sound;
}

// Each call of the check: its answer printed, and a MISMATCH line where it
// differs from the platform's.
class Checker {
 public:
  // Over the first `judged` events, whose records were judged sound: any
  // the plugin registers as it is called are never read.
  explicit Checker(int judged) : judged_(judged) {}

  bool differs = false;

  // Every global function, with a value of each parameter's type far from
  // any real call's: each must answer its type's zero value.
  void Globals() {
    const bare::Recording& r = bare::Recorded();
    for (int i = 0; i < judged_; ++i) {
      if (r.events[i].kind != bare::Event::kRegisterMethod) continue;
      const MethodRecord& record = *r.events[i].method;
      bare::Signature signature;
      bare::Parse(record.declaration, &signature);
      Value arguments[4];
      for (int p = 0; p < signature.parameterCount; ++p) {
        arguments[p] = {};
        arguments[p].type = signature.parameters[p];
        arguments[p].integer = hostkit::kGlobalInteger;
        arguments[p].boolean = hostkit::kGlobalBoolean;
        arguments[p].number = hostkit::kGlobalDouble;
      }
      Value answer = {};
      if (!Called(record, false, signature.name, arguments,
                  signature.parameterCount, &answer)) {
        continue;
      }
      if (answer.string || answer.integer || answer.boolean ||
          answer.number != 0.0 || answer.color) {
        Line& line =
            Mismatch(signature.name, arguments, signature.parameterCount)
            << ": answers ";
        bare::Show(line, answer);
        line << ", not the zero value";
        line.Print();
      }
    }
  }

  // Every case of the check on the class LocaleInfo.
  void Methods() {
    const bare::Recording& r = bare::Recorded();
    const ClassRecord* c = nullptr;
    for (int i = 0; i < judged_; ++i) {
      const ClassRecord* record = r.events[i].classRecord;
      if (r.events[i].kind == bare::Event::kRegisterClass &&
          Same(record->name, "LocaleInfo")) {
        c = record;
      }
    }
    if (!c) {
      differs = true;
      Line line;
      line << "MISMATCH no class LocaleInfo";
      line.Print();
      return;
    }
    bool zoneRead = false;
    HostInteger delta = 0;
    bool daylight = false;
    for (const hostkit::MethodCase& kase : hostkit::kMethodCases) {
      Value argument = {};
      const int count = hostkit::CaseArgumentOf(kase, &argument);
      const MethodRecord* record = bare::FindMethod(*c, kase.method);
      if (!record) {
        (Mismatch(kase.method, &argument, count) << ": no such method").Print();
        continue;
      }
      Value answer = {};
      if (!Called(*record, true, kase.method, &argument, count, &answer)) {
        continue;
      }
      Text text;
      if (hostkit::win32::CaseText(kase, &text)) {
        ExpectText(kase.method, &argument, count, answer, text);
        continue;
      }
      if (!zoneRead && (kase.expected == hostkit::Expected::kDelta ||
                        kase.expected == hostkit::Expected::kDaylight)) {
        // Read once, so that the offset and the flag hold to one reading.
        hostkit::win32::Zone(&delta, &daylight);
        zoneRead = true;
      }
      Value platform = answer;
      switch (kase.expected) {
        case hostkit::Expected::kMetric:
          platform.boolean = HostBoolean{hostkit::win32::Metric()};
          break;
        case hostkit::Expected::kDelta:
          platform.integer = delta;
          break;
        case hostkit::Expected::kDaylight:
          platform.boolean = HostBoolean{daylight};
          break;
        default:  // kZero; the text cases are held above
          platform.number = 0.0;
          break;
      }
      if (!hostkit::SameScalar(answer, platform)) {
        Line& line = Mismatch(kase.method, &argument, count) << ": plugin ";
        bare::Show(line, answer);
        line << ", platform ";
        bare::Show(line, platform);
        line.Print();
      }
    }
  }

 private:
  static bool Same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
  }

  // The call made, with the step written first, and its answer printed:
  // "DayName(1): "Sunday" (6 bytes)". False, with a MISMATCH line, when
  // this host cannot pass its parameters.
  bool Called(const MethodRecord& record, bool classMethod, const char* name,
              const Value* arguments, int count, Value* answer) {
    Line call;
    bare::ShowCall(call, name, arguments, count);
    Running(Step::kCalling, call.Terminated());
    bare::Forget();
    if (!bare::Call(record, classMethod, arguments, count, answer)) {
      (Mismatch(name, arguments, count) << ": cannot be called").Print();
      return false;
    }
    Running(Step::kWriting);
    Line line;
    bare::ShowCall(line, name, arguments, count);
    line << ": ";
    bare::Show(line, *answer);
    line.Print();
    return true;
  }

  Line& Mismatch(const char* name, const Value* arguments, int count) {
    differs = true;
    line_ = Line();
    line_ << "MISMATCH ";
    bare::ShowCall(line_, name, arguments, count);
    return line_;
  }

  static void ShowText(Line& line, const Text& text) {
    if (text.present) {
      line.Quoted(text.bytes, text.length);
    } else {
      line << "nil";
    }
  }

  void ExpectText(const char* name, const Value* arguments, int count,
                  const Value& answer, const Text& expected) {
    if (answer.type != Value::kString || !bare::Owns(answer.string)) {
      Line& line = Mismatch(name, arguments, count) << ": answers ";
      bare::Show(line, answer);
      line << ", not a string";
      line.Print();
      return;
    }
    bool same = !answer.string == !expected.present;
    if (answer.string) {
      const bare::Built text = bare::TextOf(answer.string);
      same = expected.present && text.length == expected.length;
      for (int i = 0; same && i < expected.length; ++i) {
        same = text.bytes[i] == expected.bytes[i];
      }
    }
    if (!same) {
      Line& line = Mismatch(name, arguments, count) << ": plugin ";
      bare::Show(line, answer);
      line << ", platform ";
      ShowText(line, expected);
      line.Print();
    }
  }

  const int judged_;
  Line line_{};
};

// The check proper: its exit status.
int Check(const wchar_t* path) {
  Running(Step::kLooking);
  if (!LookAtFile(path)) return 1;
  Running(Step::kLoading);
  uint32_t error = 0;
  void* module = bare::LoadPlugin(path, &error);
  if (!module) {
    Line line = Complaint();
    line << "cannot load ";
    SystemError(line.Utf8(path) << ": ", error);
    line.PrintError();
    return 1;
  }
  Running(Step::kCalling, "REALPluginMain");
  if (!bare::EnterPlugin(module)) {
    Line line = Complaint();
    line.Utf8(path) << " exports no REALPluginMain";
    line.PrintError();
    return 1;
  }
  Running(Step::kWriting);
  const int kept = KeptEvents();
  bool registers = false;
  for (int i = 0; i < kept; ++i) {
    registers |=
        bare::Recorded().events[i].kind == bare::Event::kRegisterMethod ||
        bare::Recorded().events[i].kind == bare::Event::kRegisterClass;
  }
  if (!registers) {
    Line line = Complaint();
    line.Utf8(path) << " registers nothing";
    line.PrintError();
    return 1;
  }
  if (!Judge(Image(module), kept)) {
    Line line = Complaint();
    line.Utf8(path) << " registers malformed records: not checked";
    line.PrintError();
    return 1;
  }
  Checker checker(kept);
  checker.Globals();
  checker.Methods();
  Running(Step::kWriting);
  Line line;
  line.Utf8(path) << (checker.differs ? ": answers differ from the platform's"
                                      : ": every answer is the platform's");
  line.Print();
  return checker.differs ? 1 : 0;
}

}  // namespace

void Running(Step step, const char* call) {
  if (!gRecord) return;
  if (call) {
    int i = 0;
    for (; call[i] && i + 1 < static_cast<int>(sizeof gRecord->call); ++i) {
      gRecord->call[i] = call[i];
    }
    gRecord->call[i] = '\0';
  }
  gRecord->step = step;
}

int CheckHere(Record* record) {
  // A fault ends the process at once, its code kept in the record; the
  // pages around the record are closed to every access.
  hostkit::EndAtFaults(&record->exception);
  gRecord = record;
  unsigned char* page = reinterpret_cast<unsigned char*>(record) - kPage;
  DWORD was = 0;
  VirtualProtect(page, kPage, PAGE_NOACCESS, &was);
  VirtualProtect(page + 2 * kPage, kPage, PAGE_NOACCESS, &was);
  const int status = Check(record->path);
  record->status = status;
  record->step = Step::kFinished;
  return status;
}

}  // namespace check
