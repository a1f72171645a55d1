#pragma once
#include <stdexcept>

namespace engine {

// A recorded input file that cannot be used; the message starts "FILE:LINE: ".
class InputFileError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace engine
