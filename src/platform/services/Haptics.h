#pragma once
// Handset vibration, and its recording double.

namespace cp {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate() = 0;
};

class RecordingHaptics final : public Haptics {
public:
    int vibrations = 0;
    void Vibrate() override { ++vibrations; }
};

}  // namespace cp
