#pragma once
// Letter-case folding of UTF-8 text for the one case-insensitive title check:
// Latin A-Z and the Cyrillic capitals (Ё included) become lower case.

#include <string>

std::string FoldCase(const std::string& text);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
