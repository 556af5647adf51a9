/* A minimal host for the LocaleInfo plugin, in C11, from host/plugin_abi.h
 * alone: it loads the plugin, enters it with a resolver for the host entries
 * it asks for, keeps what it registers, calls every global function and
 * every method of every class, and prints each answer.
 *
 *   host [PLUGIN]
 *
 * PLUGIN defaults to LocaleInfo.dll (found beside the program on Windows)
 * or ./LocaleInfo.so. Each answer is a line "call answer", written as the
 * inspector writes its own: nil, "text" (N bytes) with every byte outside
 * printable ASCII as \xNN, a decimal number, True or False, &c and eight
 * hex digits for a colour. Exit status 0; 1 when the plugin cannot be loaded
 * or has no entry. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/plugin_abi.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* Strings ------------------------------------------------------------------
 * The header leaves the string object to the host: here, a length and the
 * bytes. The plugin hands each string it builds back as a method's result,
 * and the host releases it when done with it. */
struct HostStringObject {
  HostInteger length;
  char bytes[];
};

/* "REALBuildString": copies exactly `length` bytes (no terminator) before
 * it returns. Length 0 is the empty text, a string all the same (the
 * plugin builds one for an empty answer, with a pointer into its stack);
 * a null pointer with length 0 is taken as that too. Any thread may call
 * it, many at once: malloc is safe for that. */
static HostString LOCALEINFO_CALL BuildString(const char* bytes,
                                              HostInteger length) {
  if (length < 0 || (length > 0 && !bytes)) return NULL;
  HostString string = malloc(sizeof *string + (size_t)length);
  if (!string) return NULL;
  string->length = length;
  for (HostInteger i = 0; i < length; ++i) string->bytes[i] = bytes[i];
  return string;
}

/* Registration --------------------------------------------------------------
 * The records are the plugin's, static and valid while it is loaded: the
 * host keeps their addresses. */
enum { kMostGlobals = 64, kMostClasses = 8 };
static const MethodRecord* gGlobals[kMostGlobals];
static int gGlobalCount;
static const ClassRecord* gClasses[kMostClasses];
static int gClassCount;

static void LOCALEINFO_CALL RegisterPluginVersion(HostInteger version) {
  printf("version %d\n", (int)version);
}

static void LOCALEINFO_CALL PluginRegisterMethod(const MethodRecord* record) {
  printf("global function: %s\n", record->declaration);
  if (gGlobalCount < kMostGlobals) gGlobals[gGlobalCount++] = record;
}

static void LOCALEINFO_CALL PluginRegisterClass(const ClassRecord* record) {
  printf("class %s: version %d, %d bytes per object, %d methods\n",
         record->name, (int)record->version, (int)record->dataSize,
         (int)record->methodCount);
  for (HostInteger i = 0; i < record->methodCount; ++i) {
    printf("  %s\n", record->methods[i].declaration);
  }
  if (gClassCount < kMostClasses) gClasses[gClassCount++] = record;
}

/* The resolver: each name the plugin asks for, and the entry for it, or
 * null for a name this host does not offer (the plugin then goes without). */
static HostFunction LOCALEINFO_CALL Resolve(const char* name) {
  static const struct {
    const char* name;
    HostFunction entry;
  } kEntries[] = {
      {"RegisterPluginVersion", (HostFunction)RegisterPluginVersion},
      {"REALBuildString", (HostFunction)BuildString},
      {"PluginRegisterMethod", (HostFunction)PluginRegisterMethod},
      {"PluginRegisterClass", (HostFunction)PluginRegisterClass},
  };
  printf("asks for %s\n", name);
  for (size_t i = 0; i < sizeof kEntries / sizeof kEntries[0]; ++i) {
    if (strcmp(name, kEntries[i].name) == 0) return kEntries[i].entry;
  }
  return NULL;
}

/* Declarations ----------------------------------------------------------------
 *   declaration = name [ "(" [ parameter { "," parameter } ] ")" ]
 *                 " as " type
 *   parameter   = name " as " type */
typedef enum { kString, kInteger, kBoolean, kDouble, kColor } Type;
static const char* const kTypeNames[] = {"String", "Integer", "Boolean",
                                         "Double", "Color"};
enum { kMostParameters = 4 };
typedef struct {
  size_t nameLength;
  int count;
  Type parameters[kMostParameters];
  Type result;
} Signature;

/* The type named by exactly text[0, length). */
static int TypeOf(const char* text, size_t length, Type* type) {
  for (int t = kString; t <= kColor; ++t) {
    if (strlen(kTypeNames[t]) == length &&
        strncmp(text, kTypeNames[t], length) == 0) {
      *type = (Type)t;
      return 1;
    }
  }
  return 0;
}

/* Where " as " is in text[begin, end): its first place, or its last; end
 * when it is not there. */
static size_t FindAs(const char* text, size_t begin, size_t end, int last) {
  size_t found = end;
  for (size_t at = begin; at + 4 <= end; ++at) {
    if (strncmp(text + at, " as ", 4) == 0) {
      found = at;
      if (!last) break;
    }
  }
  return found;
}

static int Parse(const char* declaration, Signature* signature) {
  const size_t end = strlen(declaration);
  const size_t as = FindAs(declaration, 0, end, 1);
  if (as == end ||
      !TypeOf(declaration + as + 4, end - as - 4, &signature->result)) {
    return 0;
  }
  const char* open = memchr(declaration, '(', as);
  signature->count = 0;
  if (!open) {
    signature->nameLength = as;
    return as > 0;
  }
  signature->nameLength = (size_t)(open - declaration);
  const size_t close = as - 1;
  if (declaration[close] != ')' || signature->nameLength == 0) return 0;
  if (signature->nameLength + 1 == close) return 1; /* "()" */
  /* Each parameter up to a comma or the list's end: one after a last comma
   * too, which, empty, has no name or type. */
  size_t start = signature->nameLength + 1;
  for (;;) {
    size_t comma = start;
    while (comma < close && declaration[comma] != ',') ++comma;
    const size_t typeAt = FindAs(declaration, start, comma, 0);
    if (typeAt == comma || typeAt == start ||
        signature->count == kMostParameters ||
        !TypeOf(declaration + typeAt + 4, comma - typeAt - 4,
                &signature->parameters[signature->count++])) {
      return 0;
    }
    if (comma == close) return 1;
    start = comma + 1;
  }
}

/* Calls -----------------------------------------------------------------------
 * A class method's entry takes the object first, then the declared
 * parameters; a global function's takes the parameters alone. The result is
 * the declared type, returned as a C function returns it. */
typedef union {
  HostString string;
  HostInteger integer;
  HostBoolean boolean;
  HostDouble number;
  HostColor color;
} Answer;

/* The arguments of one call: every Integer `integer`, every Double
 * `number`, every Boolean `boolean`. */
typedef struct {
  HostInteger integer;
  HostDouble number;
  HostBoolean boolean;
} Arguments;

/* NOLINTBEGIN(bugprone-macro-parentheses): each argument is a
 * parenthesised list, of types or of arguments, which parentheses around it
 * would break. */
/* Inside Call: casts `entry` to the function of these PARAMETERS (a
 * parenthesised list of C types) returning the declared result's C type,
 * calls it with ARGUMENTS (a parenthesised list) into *answer, and returns
 * 1. */
#define CALL_AS(PARAMETERS, ARGUMENTS)                                  \
  do {                                                                  \
    switch (signature->result) {                                        \
      case kString:                                                     \
        answer->string =                                                \
            ((HostString(LOCALEINFO_CALL*) PARAMETERS)entry)ARGUMENTS;  \
        break;                                                          \
      case kInteger:                                                    \
        answer->integer =                                               \
            ((HostInteger(LOCALEINFO_CALL*) PARAMETERS)entry)ARGUMENTS; \
        break;                                                          \
      case kBoolean:                                                    \
        answer->boolean =                                               \
            ((HostBoolean(LOCALEINFO_CALL*) PARAMETERS)entry)ARGUMENTS; \
        break;                                                          \
      case kDouble:                                                     \
        answer->number =                                                \
            ((HostDouble(LOCALEINFO_CALL*) PARAMETERS)entry)ARGUMENTS;  \
        break;                                                          \
      case kColor:                                                      \
        answer->color =                                                 \
            ((HostColor(LOCALEINFO_CALL*) PARAMETERS)entry)ARGUMENTS;   \
        break;                                                          \
    }                                                                   \
    return 1;                                                           \
  } while (0)
/* NOLINTEND(bugprone-macro-parentheses) */

/* Whether the parameters are these types, each a letter of `shape`:
 * I Integer, B Boolean, D Double. */
static int Shaped(const Signature* signature, const char* shape) {
  static const char kLetters[] = "SIBDC";
  if ((size_t)signature->count != strlen(shape)) return 0;
  for (int i = 0; i < signature->count; ++i) {
    if (kLetters[signature->parameters[i]] != shape[i]) return 0;
  }
  return 1;
}

/* Calls the entry with the arguments, the object first for a class method;
 * 0, and no call, for parameters this host cannot pass. */
static int Call(HostFunction entry, int method, HostObject object,
                const Signature* signature, const Arguments* a,
                Answer* answer) {
  const HostInteger i = a->integer;
  const HostDouble d = a->number;
  const HostBoolean b = a->boolean;
  if (method) {
    if (Shaped(signature, "")) CALL_AS((HostObject), (object));
    if (Shaped(signature, "I")) CALL_AS((HostObject, HostInteger), (object, i));
    if (Shaped(signature, "B")) CALL_AS((HostObject, HostBoolean), (object, b));
  } else {
    if (Shaped(signature, "")) CALL_AS((void), ());
    if (Shaped(signature, "I")) CALL_AS((HostInteger), (i));
    if (Shaped(signature, "II")) CALL_AS((HostInteger, HostInteger), (i, i));
    if (Shaped(signature, "DI")) CALL_AS((HostDouble, HostInteger), (d, i));
  }
  return 0;
}

/* Output ----------------------------------------------------------------------
 * A double is written without handing printf a variadic double, which Wine
 * for ARM64's msvcrt reads from the wrong register: a whole number in
 * decimal, any other exactly, in C's hexadecimal form (what %a writes). */
static void PutDouble(char* out, double value) {
  union {
    double number;
    uint64_t bits;
  } binary = {value};
  if (binary.bits >> 63) *out++ = '-';
  binary.bits &= ~(UINT64_C(1) << 63);
  const int exponent = (int)(binary.bits >> 52);
  const uint64_t fraction = binary.bits & ((UINT64_C(1) << 52) - 1);
  const double magnitude = binary.number;
  if (exponent == 0x7FF) {
    sprintf(out, "%s", fraction ? "nan" : "inf");
  } else if (magnitude < 9007199254740992.0 &&
             magnitude == (double)(uint64_t)magnitude) {
    char digits[24];
    int count = 0;
    uint64_t whole = (uint64_t)magnitude;
    do digits[count++] = (char)('0' + whole % 10);
    while ((whole /= 10) != 0);
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
  } else {
    out += sprintf(out, "0x%d", exponent ? 1 : 0);
    uint64_t rest = fraction;
    if (rest) *out++ = '.';
    for (; rest; rest = (rest << 4) & ((UINT64_C(1) << 52) - 1)) {
      *out++ = "0123456789abcdef"[rest >> 48];
    }
    sprintf(out, "p%+d", exponent ? exponent - 1023 : -1022);
  }
}

/* The call as the inspector names it: DayName(1), UserName(True), GetDateTime
 * (no list when there are no parameters). At most kCallRoom bytes: the name
 * is cut at 64, and each argument takes at most 26. */
enum { kCallRoom = 64 + 2 + kMostParameters * 26 + 1 };
static void PutCall(char* out, const char* name, const Signature* signature,
                    const Arguments* a) {
  const size_t shown = signature->nameLength < 64 ? signature->nameLength : 64;
  out += sprintf(out, "%.*s", (int)shown, name);
  for (int p = 0; p < signature->count; ++p) {
    out += sprintf(out, p ? ", " : "(");
    switch (signature->parameters[p]) {
      case kInteger:
        out += sprintf(out, "%d", (int)a->integer);
        break;
      case kBoolean:
        out += sprintf(out, "%s", a->boolean ? "True" : "False");
        break;
      case kDouble:
        PutDouble(out, a->number);
        out += strlen(out);
        break;
      default:
        break;
    }
  }
  if (signature->count) sprintf(out, ")");
}

static void PrintAnswer(Type type, const Answer* answer) {
  char number[48];
  switch (type) {
    case kString:
      if (!answer->string) {
        printf("nil\n");
        break;
      }
      printf("\"");
      for (HostInteger i = 0; i < answer->string->length; ++i) {
        const unsigned char byte = (unsigned char)answer->string->bytes[i];
        if (byte == '"' || byte == '\\') {
          printf("\\%c", byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
          printf("%c", byte);
        } else {
          printf("\\x%02X", byte);
        }
      }
      printf("\" (%d %s)\n", (int)answer->string->length,
             answer->string->length == 1 ? "byte" : "bytes");
      free(answer->string); /* the host's own, handed back */
      break;
    case kInteger:
      printf("%d\n", (int)answer->integer);
      break;
    case kBoolean:
      printf("%s\n", answer->boolean ? "True" : "False");
      break;
    case kDouble:
      PutDouble(number, answer->number);
      printf("%s\n", number);
      break;
    case kColor:
      printf("&c%08X\n", (unsigned)answer->color);
      break;
  }
}

/* How many calls a record gets, with the Integer 1 to that number: the
 * days of a week for a day's name, the months of a year and the thirteenth
 * (empty in a twelve-month calendar) for a month's; one for any other. */
static HostInteger Numbers(const char* declaration,
                           const Signature* signature) {
  if (!Shaped(signature, "I")) return 1;
  if (strncmp(declaration, "DayName", 7) == 0) return 7;
  if (strncmp(declaration, "MonthName", 9) == 0) return 13;
  return 1;
}

/* Calls the record's entry (on the object, for a class method) and prints
 * each answer: every Integer 1 (or each of the numbers above), every
 * Double 1.0, and every Boolean True, then False. */
static void Ask(const MethodRecord* record, int method, HostObject object) {
  Signature signature;
  if (!record->entry || !record->declaration ||
      !Parse(record->declaration, &signature)) {
    printf("  %s  not called: a malformed record\n",
           record->declaration ? record->declaration : "(none)");
    return;
  }
  const int booleans = Shaped(&signature, "B") ? 2 : 1;
  const HostInteger last = Numbers(record->declaration, &signature);
  for (HostInteger number = 1; number <= last; ++number) {
    for (int run = 0; run < booleans; ++run) {
      const Arguments arguments = {number, 1.0, (HostBoolean)(run == 0)};
      char call[kCallRoom];
      Answer answer;
      PutCall(call, record->declaration, &signature, &arguments);
      if (!Call(record->entry, method, object, &signature, &arguments,
                &answer)) {
        printf("  %s  not called: this host cannot pass its parameters\n",
               record->declaration);
        return;
      }
      printf("  %-24s ", call);
      PrintAnswer(signature.result, &answer);
    }
  }
}

/* Loading --------------------------------------------------------------------
 */
#if defined(_WIN32)
typedef HMODULE Library;
static Library Load(const char* path) { return LoadLibraryA(path); }
static HostFunction Find(Library library, const char* name) {
  return (HostFunction)GetProcAddress(library, name);
}
static void Unload(Library library) { FreeLibrary(library); }
static void PrintLoadError(const char* path) {
  printf("cannot load %s: error %lu\n", path, (unsigned long)GetLastError());
}
#define DEFAULT_PLUGIN "LocaleInfo.dll"
#else
typedef void* Library;
static Library Load(const char* path) { return dlopen(path, RTLD_NOW); }
/* dlsym's object pointer read as a function pointer: POSIX makes the two
 * alike, and ISO C lets a union's bytes be read as its other member. */
static HostFunction Find(Library library, const char* name) {
  union {
    void* symbol;
    HostFunction entry;
  } address = {dlsym(library, name)};
  _Static_assert(sizeof address.symbol == sizeof address.entry,
                 "a function's address is an object pointer's size");
  return address.entry;
}
static void Unload(Library library) { dlclose(library); }
static void PrintLoadError(const char* path) {
  printf("cannot load %s: %s\n", path, dlerror());
}
#define DEFAULT_PLUGIN "./LocaleInfo.so"
#endif

typedef void(LOCALEINFO_CALL* PluginEntry)(HostResolver resolver);

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : DEFAULT_PLUGIN;
  Library library = Load(path);
  if (!library) {
    PrintLoadError(path);
    return 1;
  }
  const PluginEntry entry = (PluginEntry)Find(library, "REALPluginMain");
  if (!entry) {
    printf("%s has no REALPluginMain\n", path);
    Unload(library);
    return 1;
  }
  /* Once, on this thread; the plugin registers everything before it
   * returns. */
  entry(Resolve);

  printf("\nGlobal functions answer:\n");
  for (int g = 0; g < gGlobalCount; ++g) Ask(gGlobals[g], 0, NULL);
  for (int c = 0; c < gClassCount; ++c) {
    const ClassRecord* record = gClasses[c];
    /* Each object has the class's dataSize bytes of the host's, zeroed;
     * LocaleInfo's methods never read them. */
    void* object =
        calloc(1, record->dataSize > 0 ? (size_t)record->dataSize : 1);
    if (!object) break;
    printf("\n%s answers:\n", record->name);
    for (HostInteger m = 0; m < record->methodCount; ++m) {
      Ask(&record->methods[m], 1, (HostObject)object);
    }
    free(object);
  }
  /* Nothing of the plugin's (records, declarations, entries) is used after
   * this; the strings were the host's. */
  Unload(library);
  return 0;
}
