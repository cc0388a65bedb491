// Building blocks of the targets' built-in seeds.
#pragma once

#include <string>
#include <vector>

// Short byte strings of the kinds the codecs carry: empty, ASCII, UTF-8 and
// code page 936 Chinese, a digest, a JSON reply, a NUL inside.
const std::vector<std::string>& SampleTexts();

// Words of JSON that the mutator may insert ("|"-separated).
extern const char g_szJsonTokens[];
