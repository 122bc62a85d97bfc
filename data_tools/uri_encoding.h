#pragma once

#include <string>
#include <string_view>

namespace brimlode::data_tools {

// A text as one component of a URI: ASCII letters, digits and - _ . ! ~ * ' ( ) stay, every other
// byte of its UTF-8 form becomes %XX (upper-case hex), a blank "%20".
std::string encodeUriComponent(std::string_view text);

// A text as a value of a URI's query: ASCII letters, digits and - . _ ~ stay, a blank becomes "+",
// every other byte of its UTF-8 form %XX (upper-case hex).
std::string encodeQueryComponent(std::string_view text);

}  // namespace brimlode::data_tools
