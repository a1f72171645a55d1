#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/scene/Component.h"

namespace engine {

enum class FrameRateCounterMode { Off, Normal };

template <>
struct EnumTable<FrameRateCounterMode> {
    static constexpr EnumEntry<FrameRateCounterMode> entries[] = {{"Off", FrameRateCounterMode::Off},
                                                                  {"Normal", FrameRateCounterMode::Normal}};
};

// A developer's read-out in the top-right corner, drawn by the GUI pass: frames per second and
// the frame time, averaged over each updateInterval of real time, and on request the device
// (the GL renderer's name, or "headless" with no GL context) and the resident memory. Off, it
// neither counts nor draws; switched on, it starts counting afresh.
//
// Scene data: {"type": "FrameRateCounter", "mode": "Normal", "deviceInfo": true}
class FrameRateCounter : public Component {
public:
    static constexpr float kDefaultInterval = 0.5f;

    float updateInterval = kDefaultInterval;  // seconds of real time per reading; above 0

    static void DeclareFields(FieldList<Component>& f);

    FrameRateCounterMode mode() const { return mode_; }
    void SetMode(FrameRateCounterMode mode);
    bool deviceInfo() const { return deviceInfo_; }
    void SetDeviceInfo(bool shown);

    // The last reading; 0 before the first one since the counter was switched on.
    float framesPerSecond() const { return framesPerSecond_; }
    float frameMilliseconds() const { return frameMilliseconds_; }
    int readings() const { return readings_; }
    // What it shows: nothing when off; the rate, then the device and memory when asked for.
    const std::vector<std::string>& lines() const { return lines_; }

    // The name of the GL device current on this thread, or "headless" when no GL context is.
    static std::string DeviceName();
    // The resident memory of the process in bytes, or -1 when the system does not say.
    static long long ResidentBytes();

    void Awake() override;
    void OnGUI() override;

private:
    void Restart();
    void Refresh();

    FrameRateCounterMode mode_ = FrameRateCounterMode::Normal;
    bool deviceInfo_ = false;
    int frames_ = 0;
    double elapsed_ = 0;
    float framesPerSecond_ = 0;
    float frameMilliseconds_ = 0;
    int readings_ = 0;
    std::string deviceName_;  // looked up when the device part is switched on
    std::vector<std::string> lines_;
};

}  // namespace engine
