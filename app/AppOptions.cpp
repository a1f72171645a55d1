#include "app/AppOptions.h"

#include <charconv>
#include <system_error>

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

const char* AppOptions::Usage() {
    return "usage: splatdash [--headless] [--scene NAME] [--frames N] [--seed S] [--print-tree] [--assets DIR] [--data-dir DIR] [--help]\n"
           "  --headless      run without a window, GL or audio, on a fixed frame time, then print\n"
           "                  one line counting the balls thrown, hits and knock-outs\n"
           "  --scene NAME    the scene to start in (assets/scenes/NAME.json; default Main)\n"
           "  --frames N      frames to run headless (default 600)\n"
           "  --seed S        seed of the random generator (default 1)\n"
           "  --print-tree    print the object tree, with world positions, after the last frame\n"
           "  --assets DIR    read assets from DIR instead of the built-in folder\n"
           "  --data-dir DIR  keep the save store in DIR instead of the user's data folder; a folder\n"
           "                  that cannot be made or written is reported and nothing is saved\n"
           "  --help          print this and stop\n";
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--print-tree") {
            o.printTree = true;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.frames) || o.frames < 0) {
                error = "--frames needs a number of frames, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const std::string* v = value("a seed");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.seed)) {
                error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--data-dir needs a folder, not an empty name";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--assets") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.assetsDir = *v;
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}
