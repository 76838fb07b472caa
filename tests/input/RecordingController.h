/*
 * Turns the gesture calls into text through two add() overloads, one for points and one for
 * distances, in a single list that keeps the order of the calls.
 */
#pragma once
// An IController that writes every gesture call as one line of text, for comparing with expected lists.

#include <cstdio>
#include <string>
#include <vector>

#include "showroom/x_input/IController.h"

namespace TestSupport {

class RecordingController : public XInput::IController {
public:
    std::vector<std::string> calls;

    void rotStart(const glm::vec2& p) override { add("rotStart", p); }
    void rotUpdate(const glm::vec2& p) override { add("rotUpdate", p); }
    void panStart(const glm::vec2& p) override { add("panStart", p); }
    void panUpdate(const glm::vec2& p) override { add("panUpdate", p); }
    void dollyStart(float dist) override { add("dollyStart", dist); }
    void dollyUpdate(float dist) override { add("dollyUpdate", dist); }

    // Hands over the calls made since the last take(), so a test can compare step by step. A
    // moved-from vector has no specified content; clear() makes it surely empty.
    std::vector<std::string> take() {
        auto out = std::move(calls);
        calls.clear();
        return out;
    }

private:
    void add(const char* op, const glm::vec2& p) {
        char text[96];
        // Three fixed decimals hide small float differences: (0.5, 0) becomes "rotStart 0.500
        // 0.000".
        std::snprintf(text, sizeof text, "%s %.3f %.3f", op, p.x, p.y);
        calls.emplace_back(text);
    }
    void add(const char* op, float d) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %.3f", op, d);
        calls.emplace_back(text);
    }
};

}  // namespace TestSupport
