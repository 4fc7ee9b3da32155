#include "platform/runtime/String816.h"

#include "platform/runtime/UTF8Util.h"

String816::String816(const char* narrow) : wide_(narrow ? UTF8Util::ToUtf16(narrow) : std::u16string()) {}

String816::String816(std::string_view narrow) : wide_(UTF8Util::ToUtf16(narrow)) {}

std::string String816Helper::convert(const OLECHAR* wide) {
    return wide ? UTF8Util::ToUtf8(std::u16string_view(wide)) : std::string();
}

std::string String816Helper::convert(std::u16string_view wide) {
    return UTF8Util::ToUtf8(wide);
}
