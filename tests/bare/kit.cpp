/*
 * Loads a plugin DLL, hands it a resolver whose callbacks log what the plugin looks up and
 * registers, and then calls the registered methods and prints their answers. LoadAndEnter fills
 * one shared recording; FindMethod and Call work from the records it points to, parsing each
 * declaration again to learn its types. String answers go through per-thread slots: a caller runs
 * Forget, then Call, then Owns, and only then TextOf. The slots need a TLS index, so Start
 * allocates it before ProgramMain runs. Text is gathered in a Line and reaches standard output
 * only at Print.
 */
#include "tests/bare/kit.h"

#include <windows.h>

#include "tools/hostkit/call_shapes.h"
#include "tools/hostkit/declaration_text.h"
#include "tools/hostkit/quoted_byte.h"

namespace bare {

// Output.

void Line::Put(char c) {
  // Characters past the 1023rd are dropped without a sign, which keeps the last byte free for the
  // newline that Print adds.
  if (length_ < static_cast<int>(sizeof bytes_) - 1) bytes_[length_++] = c;
}

// A null text adds nothing.
Line& Line::operator<<(const char* text) {
  while (text && *text) Put(*text++);
  return *this;
}

Line& Line::operator<<(int64_t number) {
  char digits[24];
  int count = 0;
  // Negative numbers count down, so INT64_MIN needs no negation.
  const bool negative = number < 0;
  // The test comes last so that 0 still yields one digit. Digits come out lowest first: -42 stores
  // '2', then '4', and is written as '-', '4', '2'.
  do {
    const int digit = static_cast<int>(number % 10);
    digits[count++] = static_cast<char>('0' + (negative ? -digit : digit));
    number /= 10;
  } while (number != 0);
  if (negative) Put('-');
  while (count > 0) Put(digits[--count]);
  return *this;
}

Line& Line::Hex(uint32_t number) { return (*this << "0x").HexDigits(number); }

Line& Line::HexDigits(uint32_t number) {
  // The highest four bits go first and leading zeros stay, so 0x1F becomes 0000001F.
  for (int shift = 28; shift >= 0; shift -= 4) {
    Put("0123456789ABCDEF"[(number >> shift) & 0xF]);
  }
  return *this;
}

Line& Line::Quoted(const char* bytes, int64_t length) {
  Put('"');
  // A string's slot holds at most kBuiltRoom bytes although its length may be larger, so reading
  // stops there while the count printed below remains the full length.
  const int64_t shown = length < kBuiltRoom ? length : kBuiltRoom;
  for (int64_t i = 0; i < shown; ++i) {
    char form[hostkit::kQuotedByteRoom];
    const int count =
        hostkit::QuotedByte(static_cast<unsigned char>(bytes[i]), form);
    for (int j = 0; j < count; ++j) Put(form[j]);
  }
  return *this << "\" (" << length << " bytes)";
}

Line& Line::Real(double number) {
  // Only NaN differs from itself. It has to leave here, since both comparisons below would be
  // false for it and the cast to int64_t would be undefined.
  if (number != number) return *this << "nan";
  if (number < 0) {
    Put('-');
    number = -number;
  }
  // Keeps the cast to int64_t in range; infinity ends here too.
  if (number > 9e18) return *this << "(more than 9e18)";
  constexpr int64_t kScale = 1000000000;
  int64_t whole = static_cast<int64_t>(number);
  // Rounded to the nearest by hand, as there is no C library's lround to
  // call; the number is not negative here.
  int64_t fraction = static_cast<int64_t>(
      // NOLINTNEXTLINE(bugprone-incorrect-roundings)
      (number - static_cast<double>(whole)) * kScale + 0.5);
  // Rounding can carry into the whole part: 2.9999999996 gives whole 2 and fraction 1000000000,
  // which becomes 3 and 0.
  if (fraction >= kScale) {
    ++whole;
    fraction -= kScale;
  }
  *this << whole;
  if (fraction == 0) return *this;
  Put('.');
  // Stops when nothing is left, which trims the trailing zeros yet keeps the leading ones: for
  // 1.05 the fraction 50000000 gives '0', then '5'.
  for (int64_t place = kScale / 10; fraction > 0; place /= 10) {
    Put(static_cast<char>('0' + fraction / place));
    fraction %= place;
  }
  return *this;
}

Line& Line::Wide(const wchar_t* text) {
  for (; text && *text; ++text) {
    Put(*text >= 0x20 && *text < 0x7F ? static_cast<char>(*text) : '?');
  }
  return *this;
}

void Line::Print() {
  bytes_[length_++] = '\n';  // Put leaves room for it
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes_,
            static_cast<DWORD>(length_), &written, nullptr);
  // Empties the line, so the same object can be filled again.
  length_ = 0;
}

Line Tally::Failure() {
  Line line;
  line << "FAIL ";
  return line;
}

int Tally::Finish(const char* program) const {
  Line line;
  line << program << ": " << passed_ << " passed, " << failed_ << " failed";
  line.Print();
  return failed_ == 0 && passed_ > 0 ? 0 : 1;
}

// The recording host.

namespace {

// Static storage starts zeroed, so firstClass stays null until a class is registered.
Recording gRecording;
// The plugin, loaded for the rest of the program: its records and the
// strings it builds are read until the program ends.
HMODULE gPlugin = nullptr;

bool Same(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // Equal only if both stopped at their terminators: "ab" against "abc" ends on NUL and 'c', so it
  // is false.
  return *a == *b;
}

Event* NewEvent(Event::Kind kind) {
  Recording& r = gRecording;
  // The count rises even when the array is full, so it may exceed the number of events kept.
  // Callers must expect null and skip their fields.
  if (r.count++ >= static_cast<int>(sizeof r.events / sizeof r.events[0])) {
    return nullptr;
  }
  Event* event = &r.events[r.count - 1];
  event->kind = kind;
  return event;
}

void LOCALEINFO_CALL RegisterVersion(HostInteger version) {
  if (Event* event = NewEvent(Event::kVersion)) event->version = version;
}

// Keeps the plugin's own pointer, not a copy, so the record can be read only while the plugin
// stays loaded.
void LOCALEINFO_CALL RegisterMethod(const MethodRecord* record) {
  if (Event* event = NewEvent(Event::kRegisterMethod)) event->method = record;
}

void LOCALEINFO_CALL RegisterClass(const ClassRecord* record) {
  if (Event* event = NewEvent(Event::kRegisterClass)) {
    event->classRecord = record;
  }
  // Done outside the event check, so the first class is known even if the event array was already
  // full.
  if (gRecording.classCount++ == 0) gRecording.firstClass = record;
}

// Each thread's latest string, in a slot the thread takes at its first
// string: plain static storage, found through a TLS index.
struct Slot {
  bool fresh;  // built since the thread last called Forget
  int64_t length;
  char bytes[kBuiltRoom];
};
// Slots are never given back, so 64 limits the threads that use strings over the whole run, not
// those alive at once.
Slot gSlots[64];
int gSlotsTaken = 0;
DWORD gSlotIndex = TLS_OUT_OF_INDEXES;
int64_t gBuilderCalls = 0;

void StartThreadStrings() { gSlotIndex = TlsAlloc(); }

Slot* ThisThreadsSlot() {
  // TLS values start as null in every thread, so null means this thread has no slot yet.
  if (Slot* slot = static_cast<Slot*>(TlsGetValue(gSlotIndex))) return slot;
  // The atomic add gives each thread a different index. Relaxed order is enough because no other
  // data is published through the counter.
  const int taken = __atomic_fetch_add(&gSlotsTaken, 1, __ATOMIC_RELAXED);
  if (taken >= static_cast<int>(sizeof gSlots / sizeof gSlots[0])) {
    Line line;
    line << "more threads than the host has string slots for";
    line.Print();
    ExitProcess(3);
  }
  TlsSetValue(gSlotIndex, &gSlots[taken]);
  return &gSlots[taken];
}

HostString LOCALEINFO_CALL BuildString(const char* bytes, HostInteger length) {
  __atomic_fetch_add(&gBuilderCalls, 1, __ATOMIC_RELAXED);
  Slot* slot = ThisThreadsSlot();
  // Records the length as passed, even when the loop below copies only the first kBuiltRoom bytes.
  slot->length = length;
  for (int64_t i = 0; i < length && i < kBuiltRoom; ++i) {
    slot->bytes[i] = bytes[i];
  }
  slot->fresh = true;
  // The handle is the slot's address, so every string a thread builds has the same handle, and a
  // new one overwrites the last. The fresh flag is what tells a new answer from an old one.
  return reinterpret_cast<HostString>(slot);
}

HostFunction LOCALEINFO_CALL Resolve(const char* name) {
  // Logged before the name is matched, so names this host does not offer are recorded as well.
  if (Event* event = NewEvent(Event::kLookup)) {
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof event->name; ++i) {
      event->name[i] = name[i];
    }
    event->name[i] = '\0';
  }
  if (Same(name, "RegisterPluginVersion")) {
    return reinterpret_cast<HostFunction>(&RegisterVersion);
  }
  if (Same(name, "REALBuildString")) {
    return reinterpret_cast<HostFunction>(&BuildString);
  }
  if (Same(name, "PluginRegisterMethod")) {
    return reinterpret_cast<HostFunction>(&RegisterMethod);
  }
  if (Same(name, "PluginRegisterClass")) {
    return reinterpret_cast<HostFunction>(&RegisterClass);
  }
  return nullptr;
}

// The program's first argument, unquoted, into `path`; false when it has
// none.
bool FirstArgument(wchar_t* path, int room) {
  // The command line begins with the program's own name, quoted or not, which must be skipped
  // first.
  const wchar_t* at = GetCommandLineW();
  if (*at == L'"') {
    for (++at; *at && *at != L'"'; ++at) {
    }
    if (*at) ++at;
  } else {
    while (*at && *at != L' ' && *at != L'\t') ++at;
  }
  while (*at == L' ' || *at == L'\t') ++at;
  if (!*at) return false;
  int length = 0;
  bool quoted = false;
  for (; *at && (quoted || (*at != L' ' && *at != L'\t')); ++at) {
    if (*at == L'"') {
      // Quotes only switch whether blanks end the argument and are not copied, so "C:\my
      // dir\a.dll" in quotes arrives as one path without them.
      quoted = !quoted;
    } else if (length < room - 1) {
      path[length++] = *at;
    }
  }
  path[length] = L'\0';
  return true;
}

// The environment's LOCALEINFO_PLUGIN, a Windows path, into `path`; false
// when it is not set (or does not fit).
bool FromEnvironment(wchar_t* path, int room) {
  const DWORD length = GetEnvironmentVariableW(L"LOCALEINFO_PLUGIN", path,
                                               static_cast<DWORD>(room));
  // On success the call returns the length without the NUL; when the buffer is too small it
  // returns the size needed, which is at least room. Zero covers an unset variable.
  return length > 0 && length < static_cast<DWORD>(room);
}

// LocaleInfo.dll in this program's own folder.
bool BesideProgram(wchar_t* path, int room) {
  const DWORD length =
      GetModuleFileNameW(nullptr, path, static_cast<DWORD>(room));
  // A truncated path is reported as a length equal to room, hence the second test.
  if (length == 0 || length >= static_cast<DWORD>(room)) return false;
  int folder = static_cast<int>(length);
  while (folder > 0 && path[folder - 1] != L'\\' && path[folder - 1] != L'/') {
    --folder;
  }
  const wchar_t kFile[] = L"LocaleInfo.dll";
  // The array's size includes its NUL, so the copy below also terminates the path.
  if (folder + static_cast<int>(sizeof kFile / sizeof kFile[0]) > room) {
    return false;
  }
  for (const wchar_t c : kFile) path[folder++] = c;
  return true;
}

}  // namespace

const Recording& Recorded() { return gRecording; }

bool LoadAndEnter(Tally* tally) {
  static wchar_t path[1024];
  // The sources are tried in order and the first to succeed wins, so this check fails only after
  // all three have.
  if (!tally->Check(FirstArgument(path, 1024) || FromEnvironment(path, 1024) ||
                    BesideProgram(path, 1024))) {
    Line line = Tally::Failure();
    line << "no plugin path: the program's own is too long";
    line.Print();
    return false;
  }
  gPlugin = LoadLibraryW(path);
  if (!tally->Check(gPlugin != nullptr)) {
    Line line = Tally::Failure();
    line << "cannot load ";
    line.Wide(path) << ": error " << static_cast<int64_t>(GetLastError());
    line.Print();
    return false;
  }
  using Entry = void(LOCALEINFO_CALL*)(HostResolver);
  // Through the generic function type, which any entry's may be cast to.
  const Entry entry = reinterpret_cast<Entry>(reinterpret_cast<HostFunction>(
      GetProcAddress(gPlugin, "REALPluginMain")));
  if (!tally->Check(entry != nullptr)) {
    Line line = Tally::Failure();
    line.Wide(path) << " exports no REALPluginMain";
    line.Print();
    return false;
  }
  // The plugin calls back into Resolve during this call, so whatever it registers before returning
  // is already in gRecording.
  entry(&Resolve);
  return true;
}

const ClassRecord* LoadAndEnterForClass(Tally* tally) {
  // LoadAndEnter has already counted and printed its failure, so nothing is added here.
  if (!LoadAndEnter(tally)) return nullptr;
  const ClassRecord* c = gRecording.firstClass;
  if (!tally->Check(c != nullptr)) {
    Line line = Tally::Failure();
    line << "no class registered";
    line.Print();
  }
  return c;
}

void Forget() { ThisThreadsSlot()->fresh = false; }

// cppcheck-suppress constParameter ; the host's type, as the plugin gives it
bool Owns(HostString handle) {
  if (!handle) return true;
  // Compares with the calling thread's slot, so a handle built on another thread is not owned
  // here.
  Slot* slot = ThisThreadsSlot();
  return handle == reinterpret_cast<HostString>(slot) && slot->fresh;
}

// cppcheck-suppress constParameter ; the host's type, as in Owns
Built TextOf(HostString handle) {
  if (!handle) return {nullptr, 0};
  // Reads the thread's slot whatever the handle says, which is why Owns must have accepted the
  // handle first.
  const Slot* slot = ThisThreadsSlot();
  return {slot->bytes, slot->length};
}

int64_t BuilderCalls() {
  return __atomic_load_n(&gBuilderCalls, __ATOMIC_RELAXED);
}

// Records and calls.

bool Parse(const char* text, Signature* signature) {
  constexpr int kMostParameters =
      sizeof signature->parameters / sizeof signature->parameters[0];
  signature->parameterCount = 0;
  size_t nameLength = 0;
  if (!hostkit::ReadDeclaration(
          text, &nameLength, &signature->result,
          [signature](Value::Type type) {
            // Refuses a fifth parameter before it could be written past the array.
            if (signature->parameterCount == kMostParameters) return false;
            signature->parameters[signature->parameterCount++] = type;
            return true;
          }) ||
      nameLength >= sizeof signature->name) {
    return false;
  }
  for (size_t i = 0; i < nameLength; ++i) signature->name[i] = text[i];
  signature->name[nameLength] = '\0';
  return true;
}

const MethodRecord* FindMethod(const ClassRecord& c, const char* name) {
  // Declarations that do not parse are passed over, and the first match wins.
  for (int i = 0; i < c.methodCount; ++i) {
    Signature signature;
    if (Parse(c.methods[i].declaration, &signature) &&
        Same(signature.name, name)) {
      return &c.methods[i];
    }
  }
  return nullptr;
}

bool Call(const MethodRecord& record, bool classMethod, const Value* arguments,
          int count, Value* result) {
  Signature signature;
  // Each refusal comes before the entry is called and leaves *result untouched.
  if (!record.entry || !Parse(record.declaration, &signature) ||
      signature.parameterCount != count) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // The entry is called through a shape chosen from the declared types, so every argument must
    // have exactly the type declared.
    if (arguments[i].type != signature.parameters[i]) return false;
  }
  const hostkit::CallShape* shape =
      hostkit::ShapeOf(signature.parameters, static_cast<size_t>(count));
  if (!shape) return false;
  *result = shape->call(classMethod, record.entry, signature.result, arguments);
  return true;
}

void Show(Line& line, const Value& value) {
  switch (value.type) {
    case Value::kString:
      if (!value.string) {
        // Nil is handled first because Owns accepts it as well.
        line << "nil";
      } else if (!Owns(value.string)) {
        line << "(a string this host never built)";
      } else {
        const Built text = TextOf(value.string);
        line.Quoted(text.bytes, text.length);
      }
      return;
    case Value::kInteger:
      line << static_cast<int64_t>(value.integer);
      return;
    case Value::kBoolean:
      line << (value.boolean ? "True" : "False");
      return;
    case Value::kDouble:
      line.Real(value.number);
      return;
    case Value::kColor:
      (line << "&c").HexDigits(value.color);
      return;
  }
}

void ShowCall(Line& line, const char* name, const Value* arguments, int count) {
  line << name;
  if (count == 0) return;
  line << "(";
  for (int i = 0; i < count; ++i) {
    if (i) line << ", ";
    Show(line, arguments[i]);
  }
  line << ")";
}

// The process.

bool Environment(const char* name, char* value, int room) {
  const DWORD length =
      GetEnvironmentVariableA(name, value, static_cast<DWORD>(room));
  return length > 0 && length < static_cast<DWORD>(room);
}

bool ParseNumber(const char* text, int64_t* number) {
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  // Refuses an empty text, a lone sign and a bare 0x.
  if (!*text) return false;
  int64_t value = 0;
  for (; *text; ++text) {
    int digit;
    if (*text >= '0' && *text <= '9') {
      digit = *text - '0';
    } else if (base == 16 && (*text | 0x20) >= 'a' && (*text | 0x20) <= 'f') {
      digit = (*text | 0x20) - 'a' + 10;
    } else {
      return false;
    }
    // Tested before multiplying, so the value cannot overflow: after 922337203685477580 a decimal
    // 7 is accepted and an 8 refused. The limit is INT64_MAX for either sign.
    if (value > (INT64_MAX - digit) / base) return false;
    value = value * base + digit;
  }
  *number = negative ? -value : value;
  return true;
}

}  // namespace bare

// The program's entry point: no C runtime starts it.
extern "C" void Start() {
  // Must come first, as every use of a string slot goes through the index allocated here.
  bare::StartThreadStrings();
  // No runtime called this function, so the process is ended here explicitly, with the program's
  // result as its exit status.
  ExitProcess(static_cast<UINT>(ProgramMain()));
}
