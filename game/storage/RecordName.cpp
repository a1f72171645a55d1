#include "game/storage/RecordName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace app_system {

std::string SimpleClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // Template arguments and the parameters of an enclosing function may hold "::" themselves:
    // drop every bracketed part, then keep what follows the last "::".
    std::string name;
    int depth = 0;
    for (const char c : full) {
        if (c == '<' || c == '(') ++depth;
        else if ((c == '>' || c == ')') && depth > 0) --depth;
        else if (depth == 0) name.push_back(c);
    }
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

}  // namespace app_system
