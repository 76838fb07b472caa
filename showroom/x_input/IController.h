#pragma once
// The six gesture operations that the input manager drives: rotation, pan and dolly, each as a start
// and a stream of updates. Positions are screen positions divided by the screen height in pixels (a
// one-finger rotation hands twice that); dolly distances are pixels between two fingers, or wheel steps
// times 32 after a start at 0. Main thread only.

#include <glm/vec2.hpp>

namespace XInput {

class IController {
public:
    virtual ~IController() = default;

    virtual void rotStart(const glm::vec2& p) = 0;
    virtual void rotUpdate(const glm::vec2& p) = 0;
    virtual void panStart(const glm::vec2& p) = 0;
    virtual void panUpdate(const glm::vec2& p) = 0;
    virtual void dollyStart(float dist) = 0;
    virtual void dollyUpdate(float dist) = 0;
};

}  // namespace XInput
