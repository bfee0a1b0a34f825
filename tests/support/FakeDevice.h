#pragma once

#include <string>
#include <vector>

#include "platform/services/Device.h"

// A phone whose screen and network the test sets, recording what the game asks of it.
class FakeDevice : public Device {
public:
    ScreenSize screen{1920, 1080};
    ScreenInsets safeArea;
    NetworkReachability reachability = NetworkReachability::ViaLocalArea;
    // 0 until the game asks for a rate.
    int targetFrameRate = 0;
    bool multiTouch = true;
    bool touchScreen = false;
    // 0 until someone sets it (the scene gives the camera its own size).
    float cameraHalfHeight = 0;
    int quitRequests = 0;
    bool canQuit = true;
    // Each KeepScreenOn the game asked for, in order.
    std::vector<bool> keepScreenOn;
    std::vector<std::string> openedUrls;

    ScreenSize Screen() const override { return screen; }
    ScreenInsets SafeArea() const override { return safeArea; }
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate = framesPerSecond; }
    void SetMultiTouchEnabled(bool enabled) override { multiTouch = enabled; }
    bool TouchScreen() const override { return touchScreen; }
    float CameraHalfHeight() const override { return cameraHalfHeight; }
    void SetCameraHalfHeight(float halfHeight) override { cameraHalfHeight = halfHeight; }
    NetworkReachability Reachability() const override { return reachability; }
    void Quit() override { ++quitRequests; }
    bool CanQuit() const override { return canQuit; }
    void KeepScreenOn(bool on) override { keepScreenOn.push_back(on); }
    void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
};
