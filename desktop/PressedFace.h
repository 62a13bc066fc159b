// Shows a bitmap button's pressed face for the life of a command and its
// normal face again however the command ends.
#pragma once
#include "platform/UiHost.h"

namespace zxft {

class PressedFace {
public:
    PressedFace(UiHost& host, int button, int pressed, int normal)
        : host_(host), button_(button), normal_(normal) {
        host_.SetFace(button_, pressed);
    }
    ~PressedFace() { host_.SetFace(button_, normal_); }
    PressedFace(const PressedFace&) = delete;
    PressedFace& operator=(const PressedFace&) = delete;

private:
    UiHost& host_;
    int button_;
    int normal_;
};

}  // namespace zxft
