/*
 * Copies a message object into a plain MessageLine and renders that as text or JSON. The text
 * forms share one prefix builder, so the string and the streamed line cannot drift apart, and the
 * JSON takes its level name from the same function.
 */
#include "cli/MessageReport.h"

#include "platform/runtime/BString.h"

namespace ncgp {

// Only the exact levels 0, 50 and 100 have names; 75 becomes "LEVEL 75".
std::string LevelName(LONG level) {
    switch (level) {
        case 0:
            return "INFO";
        case 50:
            return "WARNING";
        case kErrorLevel:
            return "ERROR";
        default:
            return "LEVEL " + std::to_string(level);
    }
}

MessageLine ReadMessage(IGPMessage* message) {
    MessageLine line;
    // A null message gives the defaults, which print as "INFO 0: " with no text.
    if (message == nullptr) return line;
    BString text;
    message->GetType(&line.level);
    message->GetErrorCode(&line.number);
    message->GetDescription(&text);
    line.text = text.Utf8();
    return line;
}

namespace {
// "LEVEL NUMBER [parameter]: ", what comes before a message's text.
std::string Prefix(const MessageLine& line, const std::string& parameter) {
    // Level 100, number 12 and parameter "in" give "ERROR 12 [in]: "; without a parameter the
    // brackets are dropped.
    std::string text = LevelName(line.level) + " " + std::to_string(line.number);
    if (!parameter.empty()) text += " [" + parameter + "]";
    return text + ": ";
}
}  // namespace

std::string FormatMessageLine(const MessageLine& line, const std::string& parameter) {
    return Prefix(line, parameter) + line.text;
}

void WriteMessageLine(std::ostream& out, const MessageLine& line, const std::string& parameter) {
    out << Prefix(line, parameter) << line.text << "\n";
}

nlohmann::json MessageJson(const MessageLine& line, const std::string& parameter) {
    nlohmann::json object = {{"level", LevelName(line.level)}, {"number", line.number}, {"text", line.text}};
    // The key is absent, not empty, when no parameter is given.
    if (!parameter.empty()) object["parameter"] = parameter;
    return object;
}

}  // namespace ncgp
