#pragma once
// Motion drawn between fixed steps. Physics and FixedUpdate move things 50 times a second; a
// screen shows 60, 90 or 120 frames. Drawn as stepped, a car stands still on every sixth frame
// at 60 Hz and judders. An object with an InterpolatedMotion is drawn where it was a fraction of
// a step ago: between its poses at the start and the end of the last step, at the fraction of a
// step the clock has run since (Time::stepFraction). Its children are carried along.
//
// Drawing only: the transform keeps the stepped pose, so the game, its physics and every replay
// are exactly what they are without it.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace cp {

/// Put on an object that moves in fixed steps: a rigid body, a camera rig moved in FixedUpdate.
class InterpolatedMotion final : public Component {
public:
    using Registry = InterpolatedMotion;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class MotionInterpolation;
    Vec3 startPosition_{}, endPosition_{};
    Quat startRotation_{}, endRotation_{};
    bool stepped_ = false;  // start and end hold a whole step
};

/// Records the poses around each fixed step and sets the draw offsets for the frame.
class MotionInterpolation final : public SceneSystem {
public:
    explicit MotionInterpolation(Scene& s) : SceneSystem(s) {}
    /// After the physics world, so a step's end pose is where the physics left the body.
    int order() const override { return 1000; }
    void BeginFixedStep() override;
    void FixedStep(float dt) override;
    /// Offsets for the frame, so Update and LateUpdate see where things are drawn.
    void AfterFixedSteps() override { Place(); }
    /// Again before drawing: an object moved since the step (a reset in Update) is drawn as it is.
    void LateFrame() override { Place(); }

private:
    friend class InterpolatedMotion;
    void Place();
    // The enabled ones on active objects, in scene order: most of a level's (its parked cars)
    // are off, and the four passes a frame would otherwise test each of them.
    std::vector<InterpolatedMotion*> live_;
};

}  // namespace cp
