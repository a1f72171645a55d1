#include "engine/gui/GuiSystem.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <functional>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

constexpr ImGuiWindowFlags kControlFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                           ImGuiWindowFlags_NoFocusOnAppearing |
                                           ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                           ImGuiWindowFlags_NoScrollWithMouse;
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                         ImGuiWindowFlags_NoMove;
constexpr float kPanelPadding[2] = {8, 6};
constexpr float kFirstFrameTime = 1.0f / 60.0f;
constexpr float kFontSize = 26;  // pixels at scale 1

std::atomic<std::uint64_t> fontSerials{0};

// What ImGui mends at the end of a frame (a Begin without its End, left by an OnGUI that
// called ImGui itself and threw) goes to the log, so the fault is seen.
void LogRecovered(void*, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Warning(std::string("GUI pass: ") + text);
}

}  // namespace

// One ImGui context with its font and style; made when a pass first draws something, so
// worlds that never show the GUI do not build a font.
struct GuiSystem::Context {
    ImGuiContext* imgui = nullptr;
    std::vector<char> fontFile;           // the font's bytes, which the atlas reads but does not own
    unsigned char* fontPixels = nullptr;  // owned by the context's font atlas
    int fontWidth = 0;
    int fontHeight = 0;
    std::uint64_t serial = ++fontSerials;

    explicit Context(const std::filesystem::path& fontPath) {
        imgui = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing of the GUI is kept between runs
        io.LogFilename = nullptr;
#ifndef __EMSCRIPTEN__
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // the GL pass draws with base vertices
#endif
        AddFont(io, fontPath);
        io.Fonts->GetTexDataAsAlpha8(&fontPixels, &fontWidth, &fontHeight);
        ImGui::StyleColorsDark();
        ImGuiStyle& style = ImGui::GetStyle();
        style.WindowMinSize = ImVec2(1, 1);
        style.FrameRounding = 6;
        style.WindowRounding = 6;
        style.Colors[ImGuiCol_Button].w = 0.85f;  // a debug button must read over any scene
        style.Colors[ImGuiCol_ButtonHovered].w = 0.95f;
    }
    ~Context() { ImGui::DestroyContext(imgui); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The font file at the GUI's size; ImGui's own font when it cannot be read. ImGui stops
    // the program on a file it cannot open or read as a font, so both are checked here first.
    void AddFont(ImGuiIO& io, const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (in) fontFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto* bytes = reinterpret_cast<const unsigned char*>(fontFile.data());
        stbtt_fontinfo info;
        const int offset = fontFile.size() > 12 ? stbtt_GetFontOffsetForIndex(bytes, 0) : -1;
        if (offset >= 0 && stbtt_InitFont(&info, bytes, offset)) {
            ImFontConfig config;
            config.FontDataOwnedByAtlas = false;
            config.OversampleH = 2;
            if (io.Fonts->AddFontFromMemoryTTF(fontFile.data(), static_cast<int>(fontFile.size()), kFontSize, &config))
                return;
        }
        Log::Error("GUI pass: the font '" + path.string() + "' cannot be read; ImGui's own font is used");
        fontFile.clear();
        io.Fonts->AddFontDefault();
    }
};

GuiSystem& GuiSystem::Of(World& world) {
    if (auto* gui = world.GetSystem<GuiSystem>()) return *gui;
    return world.AddSystem<GuiSystem>(world);
}

GuiSystem::GuiSystem(World& world) : world_(world) {}

GuiSystem::~GuiSystem() = default;

void GuiSystem::SetScale(float scale) {
    if (!(scale > 0) || !std::isfinite(scale)) {
        Log::Error("GUI pass: a scale of " + std::to_string(scale) + " is not a number above 0; the scale stays " +
                   std::to_string(scale_));
        return;
    }
    scale_ = scale;
}

void GuiSystem::AfterLateUpdate() {
    if (begun_) CloseGuiFrame();  // a frame left open by an earlier one that threw
    open_ = true;
    scale_ = 1;
    placed_.clear();
    hasDrawing_ = false;
    displaySize_ = Screen::SizeOf(&world_);
}

void GuiSystem::Draw() {
    open_ = false;
    if (begun_) CloseGuiFrame();
}

bool GuiSystem::OpenGuiFrame() {
    if (!open_) return false;
    if (!context_) context_ = std::make_unique<Context>(fontFile_);
    ImGui::SetCurrentContext(context_->imgui);
    if (begun_) return true;

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(displaySize_.x, displaySize_.y);
    const double now = world_.time().unscaledTimeAsDouble();
    io.DeltaTime = lastFrameAt_ >= 0 && now > lastFrameAt_ ? static_cast<float>(now - lastFrameAt_) : kFirstFrameTime;
    lastFrameAt_ = now;

    // The pointer: the mouse, or while its button is up the oldest finger. A cancelled touch
    // leaves the screen, so that it presses nothing.
    ImVec2 pointer(-FLT_MAX, -FLT_MAX);
    bool down = false;
    if (const auto* input = world_.GetSystem<InputState>()) {
        Vec2 at = input->mousePosition();
        down = input->ButtonHeld(0);
        bool known = true;
        if (!down && !input->ButtonReleased(0)) {
            for (const Touch& t : input->touches()) {
                if (t.fingerId == InputState::kMouseFinger) continue;
                at = t.position;
                down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
                known = t.phase != TouchPhase::Canceled;
                break;
            }
        }
        if (known) pointer = ImVec2(at.x, displaySize_.y - at.y);
    }
    io.MousePos = pointer;
    io.MouseDown[0] = down;

    ImGui::NewFrame();
    begun_ = true;
    return true;
}

void GuiSystem::CloseGuiFrame() {
    ImGui::SetCurrentContext(context_->imgui);
    ImGui::ErrorCheckEndFrameRecover(LogRecovered);
    if (open_) {
        ImGui::EndFrame();  // left open: closed without drawing
    } else {
        ImGui::Render();
        hasDrawing_ = true;
        ++framesDrawn_;
    }
    begun_ = false;
}

const char* GuiSystem::WindowName(char kind, std::string_view key) {
    const std::size_t hash = std::hash<std::string_view>{}(key) * 31 + static_cast<unsigned char>(kind);
    int count = 0;
    auto it = std::find_if(placed_.begin(), placed_.end(), [&](const Placed& p) { return p.key == hash; });
    if (it == placed_.end())
        placed_.push_back({hash, 1});
    else
        count = it->count++;
    windowName_.assign("##");
    windowName_ += kind;
    windowName_.append(key);
    windowName_ += '#';
    windowName_ += std::to_string(count);
    return windowName_.c_str();
}

bool GuiSystem::Button(std::string_view label, const Rect& area) {
    if (!OpenGuiFrame()) return false;
    const float s = scale_;
    const ImVec2 at(area.x * s, area.y * s);
    const ImVec2 size(std::max(area.width * s, 1.0f), std::max(area.height * s, 1.0f));
    ImGui::SetNextWindowPos(at);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(WindowName('b', label), nullptr, kControlFlags);
    ImGui::SetWindowFontScale(s);
    const bool pressed = ImGui::InvisibleButton("button", size);
    const bool hovered = ImGui::IsItemHovered();
    const bool held = ImGui::IsItemActive();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImGuiCol fill = held && hovered ? ImGuiCol_ButtonActive : hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button;
    draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(fill),
                        ImGui::GetStyle().FrameRounding * s);
    // Drawn, not given to ImGui as a label: the text shows as written, "##" and all.
    const char* text = label.data();
    const char* textEnd = text + label.size();
    const ImVec2 textSize = ImGui::CalcTextSize(text, textEnd);
    const ImVec4 clip(at.x, at.y, at.x + size.x, at.y + size.y);  // a long label stays on its button
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                  ImVec2(at.x + (size.x - textSize.x) * 0.5f, at.y + (size.y - textSize.y) * 0.5f),
                  ImGui::GetColorU32(ImGuiCol_Text), text, textEnd, 0.0f, &clip);
    ImGui::End();
    ImGui::PopStyleVar(2);
    return pressed;
}

void GuiSystem::TextPanel(std::string_view name, const Vec2& anchor, const Vec2& pivot,
                          std::span<const std::string> lines) {
    if (lines.empty() || !OpenGuiFrame()) return;
    const float s = scale_;
    ImGui::SetNextWindowPos(ImVec2(anchor.x * s, anchor.y * s), ImGuiCond_Always, ImVec2(pivot.x, pivot.y));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kPanelPadding[0] * s, kPanelPadding[1] * s));
    ImGui::Begin(WindowName('p', name), nullptr, kPanelFlags);
    ImGui::SetWindowFontScale(s);
    for (const std::string& line : lines) ImGui::TextUnformatted(line.data(), line.data() + line.size());
    ImGui::End();
    ImGui::PopStyleVar();
}

const ImDrawData* GuiSystem::drawData() const {
    if (!hasDrawing_ || !context_) return nullptr;
    ImGui::SetCurrentContext(context_->imgui);
    return ImGui::GetDrawData();
}

GuiSystem::FontImage GuiSystem::fontImage() const {
    if (!context_) return {};
    return {context_->fontPixels, context_->fontWidth, context_->fontHeight, context_->serial};
}

}  // namespace engine
