#pragma once
// The reason an exception gives, as one line of wide text (anything after its first line is left out).

#include <exception>
#include <string>

std::u16string FailureText(const std::exception& failure);
