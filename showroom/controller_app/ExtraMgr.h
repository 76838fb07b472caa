#pragma once
// The software-update (OTA) and sentry-mode presentations, each switched only by its host command and
// switched off at start and by every reset. Main thread only.

namespace Controller::App {

class Main;

class ExtraMgr {
public:
    // Applies the OTA off state once.
    explicit ExtraMgr(Main* main);

    bool isOTA() const { return isOTA_; }
    // On a change: the "carRange" global, the OTA particles, the render-time policy.
    void setIsOTA(bool value);
    bool isSentryMode() const { return isSentryMode_; }
    // On a change: the sentry proxy, the presentation's scale and visibility, the render-time policy.
    void setIsSentryMode(bool value);

private:
    Main* main_;
    bool isOTA_ = true;
    bool isSentryMode_ = false;
};

}  // namespace Controller::App
