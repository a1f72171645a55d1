#pragma once
#include <functional>
#include <string>

namespace App::Debug::Define {

// One entry of a developer's button list: what a press does and the caption it shows.
struct ButtonData {
    std::function<void()> ClickEvent;
    std::string Title;
};

}  // namespace App::Debug::Define
