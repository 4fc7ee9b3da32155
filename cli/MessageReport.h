#pragma once
// Messages of a run as the command line shows them: one line each, "LEVEL NUMBER: text", or JSON objects.

#include <ostream>
#include <string>

#include "nlohmann/json.hpp"
#include "platform/gp/IGPMessages.h"

namespace ncgp {

constexpr LONG kErrorLevel = 100;

struct MessageLine {
    LONG level = 0;
    LONG number = 0;
    std::string text;
};

// "INFO", "WARNING", "ERROR", or "LEVEL n".
std::string LevelName(LONG level);
MessageLine ReadMessage(IGPMessage* message);
std::string FormatMessageLine(const MessageLine& line, const std::string& parameter = {});
// Writes the line that FormatMessageLine makes, and its line end, without making it first: a table message
// can hold megabytes.
void WriteMessageLine(std::ostream& out, const MessageLine& line, const std::string& parameter = {});
nlohmann::json MessageJson(const MessageLine& line, const std::string& parameter = {});

}  // namespace ncgp
