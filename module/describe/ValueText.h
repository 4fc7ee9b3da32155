#pragma once
// Texts of attribute values as the description shows them: integers in decimal, floating-point numbers in the
// "%g" form (always with a '.' decimal point), texts between double quotes.

#include <string>
#include <string_view>
#include <vector>

#include "module/describe/DescriptionModel.h"
#include "platform/runtime/Variant.h"

// The text of one value; empty for an empty value or a type the description does not show.
std::u16string VariantToText(const VARIANT& value);
// The texts that VariantToText gives for numbers and texts, for values that are not held in a VARIANT.
std::u16string NumberText(long long value);
std::u16string NumberText(unsigned long long value);
std::u16string NumberText(double value);
std::u16string QuotedText(std::u16string_view text);
// The same texts in UTF-8, appended to `out`.
void AppendNumberText(std::string& out, long long value);
void AppendNumberText(std::string& out, unsigned long long value);
void AppendNumberText(std::string& out, double value);
// The texts of the values joined with "," (no blank); empty for no values.
std::u16string FormatValueList(const std::vector<Variant>& values);
// Per attribute "name = values" (or the name alone when it has no value text), joined with ", ".
// The attributes' names and values are UTF-8.
std::u16string FormatAttributeList(const ModelAttributeList& attributes);
