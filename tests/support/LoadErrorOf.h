#pragma once
#include <gtest/gtest.h>

#include <exception>
#include <optional>

#include "engine/scene/ProjectSettings.h"

namespace testing_support {

// The LoadError that `load` throws; none, and a test failure, when it loads or throws anything
// else.
template <class Load>
std::optional<engine::LoadError> LoadErrorOf(Load&& load) {
    try {
        load();
        ADD_FAILURE() << "no error";
    } catch (const engine::LoadError& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a LoadError: " << e.what();
    }
    return std::nullopt;
}

}  // namespace testing_support
