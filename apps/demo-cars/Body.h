#pragma once
// The demo cars' bodies, lofted from cross-sections along the car: a lower body of rounded sections (its
// top line runs from the nose over the bonnet and the waist to the boot lid and the tail) with the wheel
// arches cut out, and a glasshouse on it (windscreen, roof, rear window, pillars). The surface is cut
// into the parts a car opens: four door panels with their windows and the boot lid.

#include <utility>

#include "apps/demo-cars/Shapes.h"

namespace DemoCars {

// Where the body's lines run, in metres; z runs from the tail (-length / 2) to the nose (+length / 2).
struct BodyPlan {
    float length = 4.7f;
    float halfWidth = 0.9f;
    float roof = 1.42f;
    float sill = 0.3f;
    float nose = 0.7f, bonnet = 0.93f, waist = 0.98f, deck = 1.0f, tail = 0.92f;
    float wheelRadius = 0.335f, archRadius = 0.41f;
    float frontAxle = 1.43f, rearAxle = -1.37f;
    float windscreenBase = 0.88f, roofFront = 0.05f, roofRear = -0.72f, rearWindowBase = -1.22f;
    float pillarB = -0.12f;
    std::pair<float, float> frontDoor{-0.1f, 0.84f}, rearDoor{-0.92f, -0.14f};
    std::pair<float, float> trunk{-2.2f, -1.24f};
    // A tailgate instead of a boot lid: the whole tail above the bumper and the rear window open with it.
    bool hatch = false;
};

enum class BodyPart { Body, DoorLF, DoorLB, DoorRF, DoorRB, Trunk, TrunkGlass, WindowLF, WindowLB, WindowRF, WindowRB, Glass, Trim };

class Body {
public:
    explicit Body(const BodyPlan& plan) : p_(plan) {}
    const BodyPlan& plan() const { return p_; }

    // The part's surface in the car's frame.
    MeshData part(BodyPart part) const;
    // The inner lining of the wheel arches over one axle, seen from the wheel.
    MeshData archLining(float axle) const;

    // Half the lower body's width at height y across section z (0 where it does not reach y).
    float sideAt(float z, float y) const;
    // The lower body's top at x across section z.
    float topAt(float z, float x) const;
    // How far forward (`front`) or back the lower body reaches at (x, y).
    float endAt(float x, float y, bool front) const;

private:
    struct Section {
        float centre, halfHeight, halfWidth;
    };
    Section section(float z) const;
    glm::vec3 lower(float z, float a, float side) const;
    glm::vec3 upper(float z, float s, float side) const;
    float glassTop(float z) const;
    BodyPart lowerPart(float z, float a, float side) const;
    BodyPart upperPart(float z, float s, float side) const;
    // Section angle `a` at z, raised to the wheel arch's edge where it lies inside an arch.
    float archAngle(float z, float a) const;

    BodyPlan p_;
};

}  // namespace DemoCars
