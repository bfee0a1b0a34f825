#pragma once

// The outside world as the game reaches it. A backend (desktop, SDL, or the test harness)
// fills these before it loads a scene and keeps the objects alive while the scene runs;
// game code reads them through Platform(). Each kind has its own header.

class KeyValueStore;
class HandStore;
class HttpClient;
class PictureDecoder;
class AudioPlayer;
class Device;
class AdNetwork;
class GamesServices;
class SocialLayer;
class AnalyticsClient;
class RandomSource;

struct PlatformServices {
    KeyValueStore* store = nullptr;
    HandStore* hands = nullptr; // may be null: the hands of such a run are not kept
    HttpClient* http = nullptr;
    PictureDecoder* pictures = nullptr;
    AudioPlayer* audio = nullptr;
    Device* device = nullptr;
    AdNetwork* ads = nullptr;
    GamesServices* games = nullptr;
    SocialLayer* social = nullptr;
    AnalyticsClient* analytics = nullptr;
    RandomSource* random = nullptr;
};

// The one set of services for this process.
PlatformServices& Platform();
