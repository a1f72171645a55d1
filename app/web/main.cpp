// splatdash in a browser page: the same options as the executable's, from the page's address
// (the page's script turns "?bot&seed=4" into "--bot --seed 4"), the assets preloaded into
// /assets, the save store in /save on the browser's storage. The browser calls each frame; the
// run's report goes to the console as the executable's goes to its terminal.
#include <emscripten/emscripten.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameRun.h"
#include "app/HeadlessFrames.h"
#include "app/web/WebFrames.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/characters/PlayerController.h"
#include "game/match/InGameController.h"

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kSaveFolder = "/save";
constexpr const char* kUnsavedFolder = "/unsaved";

struct Page {
    AppOptions options;
    std::unique_ptr<app::FrameDriver> driver;
    std::unique_ptr<app::GameSession> session;
    double started = 0;  // ms, when the session started
    double busy = 0;     // ms spent in the game's frames, without the browser's own work between them
};
Page* page = nullptr;

// A message over the page, for what keeps the game from playing or from saving.
void Notice(const std::string& text, bool fatal) {
    EM_ASM({ if (Module.showNotice) Module.showNotice(UTF8ToString($0), $1); }, text.c_str(), fatal ? 1 : 0);
}

// The save folder's files written to the browser's storage once a frame has changed them: the
// file system's writes, renames and removals under /save mark it, so each save is on the
// browser's storage moments later, and a closed tab loses nothing older than that. A change
// made while a sync is under way gets a sync of its own when that one ends (the run's last
// save may come after the last frame has asked).
void SyncStorage() {
    EM_ASM({
        if (!Module.saveSync) {
            Module.saveSync = function() {
                if (!Module.saveDirty || Module.saveSyncing) return;
                Module.saveDirty = false;
                Module.saveSyncing = true;
                FS.syncfs(false, function(err) {
                    Module.saveSyncing = false;
                    if (err) {
                        Module.saveDirty = true;
                        if (!Module.saveSyncFailed)
                            console.error('[error] the save store cannot be written to the browser storage: ' + err);
                        Module.saveSyncFailed = true;
                    } else {
                        Module.saveSync();
                    }
                });
            };
        }
        Module.saveSync();
    });
}

// One browser frame: one game frame, or with --headless as many as fit in a few milliseconds
// (nothing drawn; what the simulation alone costs in the page).
bool Steps() {
    const double start = emscripten_get_now();
    bool more = true;
    if (!page->options.headless) {
        more = page->session->Step();
    } else {
        while (more && emscripten_get_now() < start + 8) more = page->session->Step();
    }
    page->busy += emscripten_get_now() - start;
    return more;
}

void Frame() {
    if (!Steps()) {
        const int status = page->session->Finish();
        SyncStorage();
        emscripten_cancel_main_loop();
        std::cout << "run ended: status " << status << " after "
                  << static_cast<long long>(emscripten_get_now() - page->started) << " ms, "
                  << static_cast<long long>(page->busy) << " ms of them in the game's frames" << std::endl;
        EM_ASM({ if (Module.onRunEnd) Module.onRunEnd($0); }, status);
        return;
    }
    SyncStorage();
}

void Start(bool storage) {
    engine::KeyValueStore& store = engine::KeyValueStore::Default();
    if (storage) {
        store.SetFolder(kSaveFolder);
        storage = store.Check();
    }
    if (!storage) {
        // A private window, say: the game plays on with its record in memory only.
        std::filesystem::create_directories(kUnsavedFolder);
        store.SetFolder(kUnsavedFolder);
        engine::Log::Warning("the browser keeps no storage for this page; the game plays without saving");
        Notice("This browser keeps no storage for this page: the game plays without saving.", false);
    }
    const bool untilClosed = !page->options.framesSet && page->options.matches == 0;
    if (page->options.headless) {
        page->driver = std::make_unique<app::HeadlessFrames>(page->options.width, page->options.height);
    } else {
        try {
            page->driver = std::make_unique<app::WebFrames>(
                1.0f, page->options.bot || !page->options.inputFile.empty(), untilClosed);
        } catch (const engine::WebCanvas::NoWebGL2&) {
            std::cerr << "error: this browser has no WebGL 2" << std::endl;
            Notice("This browser cannot show the game: it has no WebGL 2.", true);
            return;
        } catch (const std::runtime_error& e) {
            std::cerr << "error: cannot draw in the page: " << e.what() << std::endl;
            Notice(std::string("The game cannot draw in this page: ") + e.what(), true);
            return;
        }
    }
    const std::filesystem::path assets = page->options.assetsDir.empty() ? kAssets : page->options.assetsDir;
    page->started = emscripten_get_now();
    page->session = std::make_unique<app::GameSession>(page->options, assets, *page->driver, std::cout, std::cerr);
    if (!page->session->Start()) {
        Notice("The game could not start; the console says why.", true);
        return;
    }
    emscripten_set_main_loop(Frame, 0, 0);
}

}  // namespace

// Called by the page's script once the save folder holds what the browser had stored (ok) or
// the browser refused its storage.
extern "C" EMSCRIPTEN_KEEPALIVE void splat_storage_ready(int ok) { Start(ok != 0); }

// The game time the page's world has played, for whoever checks from the page that it stands
// still (the page hidden) or goes on; -1 before the game has started.
extern "C" EMSCRIPTEN_KEEPALIVE double splat_game_time() {
    return page && page->session ? static_cast<double>(page->session->world().time().time()) : -1;
}

// How far along the stage the player stands, for whoever checks from the page that a finger
// moves it; NaN without a match.
extern "C" EMSCRIPTEN_KEEPALIVE double splat_player_z() {
    if (!page || !page->session) return NAN;
    const auto* match = page->session->world().FindObjectOfType<game::InGameController>();
    const auto* player = match ? match->GetPlayerController() : nullptr;
    return player ? static_cast<double>(player->Position().z) : NAN;
}

// Called by the page's script on each touch, click or key until the sound runs: browsers start a
// page's Web Audio only inside such a gesture. Nothing while the page is hidden.
extern "C" EMSCRIPTEN_KEEPALIVE int splat_resume_audio() {
    return EM_ASM_INT({
        if (document.hidden || typeof AL === 'undefined' || !AL.contexts) return 0;
        var running = 0;
        for (var id in AL.contexts) {
            var ctx = AL.contexts[id].audioCtx;
            if (ctx.state !== 'running') ctx.resume();
            else running = 1;
        }
        return running;
    });
}

int main(int argc, char** argv) {
    std::string error;
    auto options = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "error: " << error << std::endl;
        Notice("The page's address has an option the game does not know: " + error, true);
        return 1;
    }
    if (options->offscreen || options->saveLoop > 0 || !options->audioOutFile.empty()) {
        std::cerr << "error: the page plays in its canvas or headless (no --offscreen, --save-loop or --audio-out)"
                  << std::endl;
        Notice("The page plays in its canvas only.", true);
        return 1;
    }
    static Page thePage{std::move(*options), nullptr, nullptr};
    page = &thePage;
    // The save folder on the browser's storage (IndexedDB), read back before the game starts;
    // the file system's writes there mark it for the next sync.
    EM_ASM(
        {
            var folder = UTF8ToString($0);
            // A private window may have no IndexedDB at all, or one that throws when touched:
            // the file system's own check for it would stop the whole page.
            var databases = null;
            try {
                databases = typeof indexedDB !== 'undefined' ? indexedDB : null;
            } catch (e) {
            }
            if (!databases) {
                _splat_storage_ready(0);
                return;
            }
            try {
                FS.mkdir(folder);
                FS.mount(IDBFS, {}, folder);
            } catch (e) {
                _splat_storage_ready(0);
                return;
            }
            var mark = function(path) {
                if (path && (path === folder || path.indexOf(folder + '/') === 0)) Module.saveDirty = true;
            };
            var write = FS.write;
            var rename = FS.rename;
            var unlink = FS.unlink;
            FS.write = function(stream) { mark(stream.path); return write.apply(this, arguments); };
            FS.rename = function(from, to) { mark(from); mark(to); return rename.apply(this, arguments); };
            FS.unlink = function(path) { mark(path); return unlink.apply(this, arguments); };
            FS.syncfs(true, function(err) {
                if (err) console.warn('[warning] the browser storage cannot be read: ' + err);
                _splat_storage_ready(err ? 0 : 1);
            });
        },
        kSaveFolder);
    return 0;
}
