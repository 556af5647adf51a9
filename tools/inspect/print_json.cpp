// The inspector's JSON output: the report's facts as one object, every
// string escaped so that the output is JSON whatever the bytes are.
#include <stdio.h>

#include "tools/hostkit/text.h"
#include "tools/inspect/console.h"
#include "tools/inspect/printers.h"
#include "tools/inspect/utf8.h"

namespace inspect {
namespace {

using hostkit::Value;

// What a JSON string makes of the bytes above 0x7F.
enum class HighBytes {
  // Plugin text, bytes with no declared encoding: each becomes the code
  // point of the same value (\u0080 to \u00FF), so the bytes come back
  // exactly from the string's code points.
  kCodePoints,
  // UTF-8 text: kept as they are.
  kUtf8,
  // A file name: where they are well-formed UTF-8, as they are; any byte
  // that is not as the low surrogate U+DC80 to U+DCFF, the escape that
  // POSIX systems' tools decode a file name's stray bytes to (and back), so
  // the output stays JSON and the name can be found again.
  kFileName,
};

// The bytes as a JSON string: quotes and backslashes escaped, every other
// control character as \u00NN, the high bytes as `high` says.
std::string JsonString(const std::string& text,
                       HighBytes high = HighBytes::kCodePoints) {
  std::string json = "\"";
  const auto escape = [&json](unsigned code) {
    char escaped[8];
    (void)snprintf(escaped, sizeof escaped, "\\u%04x", code);
    json += escaped;
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const unsigned char byte = bytes[i];
    size_t length = 1;
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F ||
               (byte >= 0x80 && high == HighBytes::kCodePoints)) {
      escape(byte);
    } else if (byte < 0x80 || high == HighBytes::kUtf8) {
      json += static_cast<char>(byte);
    } else {
      length = Utf8SequenceLength(bytes + i, text.size() - i);
      if (length == 0) {
        escape(0xDC00u + byte);
        length = 1;
      } else {
        json.append(text, i, length);
      }
    }
    i += length;
  }
  return json + "\"";
}

std::string JsonText(const char* text) {
  return text ? JsonString(text) : "null";
}

std::string JsonValue(const hostkit::RecordingHost& host, const Value& v) {
  switch (v.type) {
    case Value::kString: {
      if (!v.string) return "null";
      if (!host.Owns(v.string)) return "{\"foreign\": true}";
      const std::string bytes = host.Text(v.string);
      return "{\"bytes\": " + JsonString(bytes) +
             ", \"length\": " + std::to_string(bytes.size()) + ", \"utf8\": " +
             JsonString(hostkit::AnsiToUtf8(bytes), HighBytes::kUtf8) + "}";
    }
    case Value::kInteger:
      return std::to_string(v.integer);
    case Value::kBoolean:
      return v.boolean ? "true" : "false";
    case Value::kDouble:
      return hostkit::ShownNumber(v.number);
    case Value::kColor:
      return std::to_string(v.color);
  }
  return "null";
}

std::string JsonRecords(const hostkit::RecordingHost& host,
                        const std::vector<RecordAnswers>& all,
                        const char* indent) {
  std::string json = "[";
  for (size_t i = 0; i < all.size(); ++i) {
    const RecordAnswers& entry = all[i];
    hostkit::Signature signature;
    const bool parsed = entry.declaration && hostkit::ParseDeclaration(
                                                 entry.declaration, &signature);
    json +=
        std::string(i ? "," : "") + "\n" + indent +
        "  {\"declaration\": " + JsonText(entry.declaration) +
        ", \"setter\": " +
        (entry.readable && entry.record->setter ? "true" : "null") +
        ", \"type\": " +
        (parsed ? "\"" + std::string(hostkit::TypeName(signature.result)) + "\""
                : "null");
    if (!entry.notCalled.empty()) {
      json += ", \"notCalled\": " + JsonString(entry.notCalled);
    }
    json += ", \"answers\": [";
    for (size_t j = 0; j < entry.answers.size(); ++j) {
      json += std::string(j ? ", " : "") +
              "{\"call\": " + JsonString(entry.answers[j].call) +
              ", \"value\": " + JsonValue(host, entry.answers[j].value) + "}";
    }
    json += "]}";
  }
  return json + "\n" + indent + "]";
}

}  // namespace

void PrintJson(const Report& report) {
  const hostkit::RecordingHost& host = *report.host;
  std::string json =
      "{\n  \"plugin\": " + JsonString(report.path, HighBytes::kFileName) +
      ",\n";
  json += "  \"version\": " +
          (report.version.empty() ? std::string("null")
                                  : JsonString(report.version)) +
          ",\n";
  json += "  \"lookups\": [";
  for (size_t i = 0; i < report.lookups.size(); ++i) {
    json += (i ? ", " : "") + JsonString(report.lookups[i]);
  }
  json += "],\n  \"versions\": [";
  bool first = true;
  for (const Registration& registration : report.registrations) {
    if (registration.kind != Registration::kVersion) continue;
    json += (first ? "" : ", ") + std::to_string(registration.version);
    first = false;
  }
  json +=
      "],\n  \"globals\": " + JsonRecords(host, report.globals, "  ") + ",\n";
  json += "  \"classes\": [";
  for (size_t i = 0; i < report.classes.size(); ++i) {
    const ClassAnswers& answers = report.classes[i];
    json += std::string(i ? "," : "") + "\n    ";
    if (!answers.record) {
      json += "null";
      continue;
    }
    if (!answers.fault.empty()) {
      json += "{\"malformed\": " + JsonString(answers.fault) + "}";
      continue;
    }
    const ClassRecord& c = *answers.record;
    json += "{\"name\": " + JsonText(c.name) +
            ", \"version\": " + std::to_string(c.version) +
            ", \"superName\": " + JsonText(c.superName) +
            ", \"dataSize\": " + std::to_string(c.dataSize) +
            ", \"propertyCount\": " + std::to_string(c.propertyCount) +
            ", \"methodCount\": " + std::to_string(c.methodCount) +
            ", \"eventCount\": " + std::to_string(c.eventCount) +
            ",\n     \"methods\": " +
            (answers.tableFault.empty()
                 ? JsonRecords(host, answers.methods, "     ")
                 : "null");
    if (!answers.tableFault.empty()) {
      json += ", \"malformed\": " + JsonString(answers.tableFault);
    }
    json += "}";
  }
  json += "\n  ]\n}\n";
  console::PutText(json.c_str(), stdout);
}

void PrintJsonError(const std::string& path, const std::string& message,
                    const std::string& step, const std::string& call) {
  const std::string json =
      "{\n  \"plugin\": " + JsonString(path, HighBytes::kFileName) +
      ",\n  \"error\": {\"message\": " +
      JsonString(message, HighBytes::kFileName) +
      ", \"step\": " + JsonString(step) +
      ", \"call\": " + (call.empty() ? "null" : JsonString(call)) + "}\n}\n";
  console::PutText(json.c_str(), stdout);
}

}  // namespace inspect
