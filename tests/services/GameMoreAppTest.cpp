/*
 * Runs GameMoreApp against a real HTTP server on the loopback address, from fetching the JSON
 * document through shuffling its apps and downloading their icons to filling the slots and
 * offering the single-app panel. Most tests script the shuffle's draws and the server's document
 * first, then call Load() and Settle(), which runs frames until the network and the main-thread
 * queue are both quiet. The server answers on its own threads, so what it shares with a test is
 * behind a mutex. The last tests check the shuffle alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/desktop/CurlHttp.h"
#include "platform/services/PictureDecoder.h"
#include "platform/ui/Input.h"
#include "services/GameMoreApp.h"
#include "services/ServicesSettings.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ConfiguredServices.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Icons in these tests are "PIC <width> <height>": the decoder turns them into blank pictures of
// that size and refuses anything else.
class TextPictureDecoder : public PictureDecoder {
public:
    // Copied into a string because sscanf needs a terminating zero, which a string_view does not
    // promise. Both numbers must be read: "PIC 128 128" gives a picture, while "not a picture"
    // matches nothing and gives an empty result.
    std::optional<Picture> Decode(std::string_view bytes) override {
        Picture picture;
        if (std::sscanf(std::string(bytes).c_str(), "PIC %d %d", &picture.width, &picture.height) != 2) return {};
        // Four bytes per pixel, so 128 x 128 takes 65,536. The cast comes first so that the whole
        // product is worked out in size_t and not in int.
        picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
        return picture;
    }
};

// The cross-promotion server, on 127.0.0.1: the document at /z/<package>, icons at /icon/<name>.
class DocumentServer {
public:
    DocumentServer() {
        // Writing to a connection that the client has already closed raises SIGPIPE, which by
        // default ends the whole process. A client that stops reading an oversized body can cause
        // just that.
        std::signal(SIGPIPE, SIG_IGN);
        // Runs on a server thread. The package is noted before the wait, so a held request is
        // already on record, and the document is read after it, so text set by Serve while the
        // request is held still counts. The wait gives up the mutex, which lets Serve and Release
        // get in.
        server_.Get(R"(/z/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            requestedPackage_ = req.matches[1];
            changed_.wait(lock, [this] { return !held_; });
            res.set_content(document_, "application/json");
        });
        // The size in the path becomes the picture: /icon/1025x16 answers "PIC 1025 16".
        server_.Get(R"(/icon/(\d+)x(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("PIC " + std::string(req.matches[1]) + " " + std::string(req.matches[2]), "image/png");
        });
        // Answers successfully with bytes that the decoder refuses, unlike a path with no route,
        // such as /icon/none, which gets a 404.
        server_.Get("/icon/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not a picture", "image/png");
        });
        // Any free port will do, so test processes running side by side do not collide. The port
        // is known before the thread starts, which makes Root() valid as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing to a server not yet listening: a test over before this thread got that far
        // would wait for it forever.
        while (!server_.is_running())
            std::this_thread::yield();
    }
    // The order matters. A handler still waiting on held_ would keep the server from finishing, so
    // it is released first; stop() then ends the listening loop, and only after that can join()
    // return. Destroying a thread that has not been joined would terminate the program.
    ~DocumentServer() {
        Release();
        server_.stop();
        thread_.join();
    }

    std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Serve(std::string document) {
        std::lock_guard lock(mutex_);
        document_ = std::move(document);
    }
    // The document is answered only once released: a slow server.
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Returns a copy made under the lock, since a server thread may write the string at any
    // moment.
    std::string RequestedPackage() {
        std::lock_guard lock(mutex_);
        return requestedPackage_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    // Guards document_, requestedPackage_ and held_, which the test and the server's threads both
    // touch. port_ is set before the thread exists and needs no lock.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string document_;
    std::string requestedPackage_;
    bool held_ = false;
    std::thread thread_;
};

// libcurl, counting the requests it has been given and answered, so a test can run frames until
// every answer has reached the game.
class CountingHttp : public CurlHttp {
public:
    bool Idle() const { return started_ == finished_; }

protected:
    void Fetch(const HttpRequest& request, std::size_t maxBytes, HttpCompletion finish) override {
        // Counted before the request is passed on, so even an instant answer cannot be counted
        // ahead of its request. The finish is counted only after the result has been handed over;
        // once Idle() is true, no answer is still on its way.
        ++started_;
        CurlHttp::Fetch(request, maxBytes, [this, finish = std::move(finish)](HttpResult result) {
            finish(std::move(result));
            ++finished_;
        });
    }

private:
    // Atomic because a completion may run on another thread than the one asking Idle().
    std::atomic<int> started_ = 0;
    std::atomic<int> finished_ = 0;
};

// The values are pasted in unescaped, so they must not hold quotes or backslashes. "name" is
// always "x" while the given name goes into "name_vi"; a game that read the wrong member would
// show "x" and fail the name checks.
std::string AppJson(const std::string& name, const std::string& package, const std::string& icon) {
    return R"({"name":"x","name_vi":")" + name + R"(","packageUrl":")" + package + R"(","icon128":")" + icon + R"("})";
}

class MoreApps : public ServicesTest {
protected:
    // Runs before the test body, and so before the test's own Load(): the scene starts with the
    // real client and with the address of this test's server.
    void SetUp() override {
        ServicesSettings::Current().moreAppsServer = server.Root();
        Platform().http = &http;
        Platform().pictures = &decoder;
    }

    // A document listing `count` apps named App0.. with icons of 128 × 128, and `interval`.
    std::string Document(int count, int interval) {
        // Document(2, 60) lists vn.example.app0 and vn.example.app1 with slideInterval 60. The
        // comma goes before every entry but the first, and a count of 0 gives an empty list.
        std::string apps;
        for (int i = 0; i < count; ++i)
            apps += (i ? "," : "") + AppJson("Ứng dụng " + std::to_string(i), "vn.example.app" + std::to_string(i),
                                             server.Root() + "/icon/128x128");
        return R"({"result":true,"message":"ok","crossData":[)" + apps +
               R"(],"configData":{"slideCross":true,"slideInterval":)" + std::to_string(interval) + "}}";
    }

    // Runs frames until every request made so far has been answered and handled.
    void Settle() {
        auto& queue = *h.engine().mainThread();
        // Handling one answer can start new requests, as the document leads to its icons, so both
        // conditions are looked at again each time round. The queue is asked after Idle(), because
        // an answer is handed over before it is counted. While the network is busy the loop only
        // yields and no frame runs. It would never end with the server on hold, so Release() must
        // come first.
        while (!http.Idle() || queue.HasWork()) {
            if (queue.HasWork())
                h.RunFrames(1);
            else
                std::this_thread::yield();
        }
        h.RunFrames(1);
    }

    GameMoreApp& moreApps() { return *GameMoreApp::instance; }
    // The index is the slot's place among the children of the box, and its name label is the text
    // on the slot's own first child.
    GameObject& Slot(int i) { return *moreApps().boxMoreApps->GetChild(i); }
    std::string SlotName(int i) { return Slot(i).GetChild(0)->GetComponent<Text>()->text; }
    bool OneAppShowing() { return panels->IsShowing("OneAppPanel"); }

    ConfiguredServices settings;
    DocumentServer server;
    // Declared after the server and so destroyed before it.
    CountingHttp http;
    TextPictureDecoder decoder;
};

TEST_F(MoreApps, FetchesTheDocumentForTheGamesOwnPackage) {
    server.Serve(Document(1, 0));
    Load();
    Settle();
    EXPECT_EQ(server.RequestedPackage(), ServicesSettings::Current().storePackageId);
    EXPECT_TRUE(moreApps().apps.has_value());
}

TEST_F(MoreApps, ThreeAppsFillThreeOfEightSlotsAndHideTheFourth) {
    h.random.QueueInts({0}); // ShuffleApps: one swap of entry 0 with itself
    server.Serve(Document(3, 0));
    Load();
    Settle();
    ASSERT_EQ(moreApps().boxMoreApps->ChildCount(), 8);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Slot(i).activeSelf());
        EXPECT_EQ(SlotName(i), "Ứng dụng " + std::to_string(i));
        // An ASSERT, as the next line dereferences the picture.
        ASSERT_NE(Slot(i).GetComponent<Image>()->sprite.picture, nullptr);
        EXPECT_EQ(Slot(i).GetComponent<Image>()->sprite.picture->width, 128);
    }
    EXPECT_FALSE(Slot(3).activeSelf());
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(SlotName(i), "") << "slot " << i << " is left as the scene made it";
    EXPECT_EQ(counter->text, "3") << "the apps listed, not the slots less one";
}

TEST_F(MoreApps, ATapOnASlotOpensTheStorePageOfTheAppShownThere) {
    // Drawing 0 swaps the first entry with itself, so the order stays as served and slot 2 holds
    // vn.example.app2.
    h.random.QueueInts({0});
    server.Serve(Document(3, 0));
    Load();
    Settle();
    // The slots sit on this panel, so it is shown before one of them is clicked.
    panels->Show("MoreAppsPanel", PanelManager::kUncategorized);
    h.Click(Slot(2).GetComponent<Button>());
    EXPECT_THAT(h.device.openedUrls, ElementsAre("market://details?id=vn.example.app2"));
}

TEST_F(MoreApps, AHostilePackageIdOpensNothing) {
    // The "&" would add a parameter of its own to the store link, so the id has to be refused as a
    // whole. With one app there is nothing to shuffle and no draw is queued.
    server.Serve(R"({"crossData":[)" + AppJson("A", "vn.example.app&referrer=x", server.Root() + "/icon/64x64") +
                 R"(],"configData":{"slideInterval":60}})");
    Load();
    Settle();
    panels->Show("MoreAppsPanel", PanelManager::kUncategorized);
    // Makes sure the slot can be tapped, so that an empty list of opened addresses comes from the
    // refusal and not from a dead button. The single-app panel below is the second way to the same
    // link and must refuse it too.
    ASSERT_TRUE(Slot(0).activeInHierarchy());
    h.Click(Slot(0).GetComponent<Button>());
    moreApps().ShowOneApp();
    ASSERT_TRUE(OneAppShowing());
    h.Click(moreApps().btnOneApp);
    EXPECT_THAT(h.device.openedUrls, IsEmpty());
    EXPECT_TRUE(h.log.Contains("is not a package id"));
}

TEST_F(MoreApps, WithSixtySecondsTheOneAppPanelIsOfferedRightAwayThenOncePerInterval) {
    // The one swap for three apps exchanges entries 0 and 1, which puts app1 in front, and the
    // front entry is what the single-app panel offers.
    h.random.QueueInts({1});
    server.Serve(Document(3, 60));
    Load();
    Settle();
    EXPECT_EQ(moreApps().crossData.packageUrl, "vn.example.app1") << "the first app after the shuffle";
    EXPECT_EQ(moreApps().txtAppName->text, "Ứng dụng 1");
    EXPECT_NE(moreApps().btnOneApp->gameObject().GetComponent<Image>()->sprite.picture, nullptr);

    moreApps().ShowOneApp();
    EXPECT_TRUE(OneAppShowing());
    // The panel's last child is its close button. Hiding takes kHideSeconds, so that time is run
    // before the panel is checked.
    h.Click(services.oneAppPanel->GetChild(services.oneAppPanel->ChildCount() - 1)->GetComponent<Button>());
    h.RunFor(PanelManager::kHideSeconds);
    EXPECT_FALSE(OneAppShowing());

    // Two runs of 30 s around the 60 s interval: at the first check about half of it has passed
    // and the panel stays away, at the second all of it has and the panel is offered again, still
    // with app1.
    h.RunFor(30);
    moreApps().ShowOneApp();
    EXPECT_FALSE(OneAppShowing()) << "closing it did not make it ready sooner";
    h.RunFor(30);
    Settle();
    moreApps().ShowOneApp();
    EXPECT_TRUE(OneAppShowing());
    h.Click(moreApps().btnOneApp);
    EXPECT_THAT(h.device.openedUrls, ElementsAre("market://details?id=vn.example.app1"));
}

TEST_F(MoreApps, WithAZeroIntervalTheOneAppPanelIsNeverShown) {
    server.Serve(Document(2, 0));
    h.random.QueueInts({0});
    Load();
    Settle();
    // Twice the interval used by the other tests. Zero therefore means "never" and not "always
    // due".
    h.RunFor(120);
    moreApps().ShowOneApp();
    EXPECT_FALSE(OneAppShowing());
    EXPECT_FALSE(moreApps().isShowOneApp);
}

TEST_F(MoreApps, OfflineAtAHandEndShowsNothingAndStaysReady) {
    h.random.QueueInts({0});
    server.Serve(Document(2, 60));
    Load();
    Settle();
    // Cut off only after everything has loaded, so the panel is ready and the connection is the
    // one thing in its way. The counter reads 0 although two apps are in memory.
    h.device.reachability = NetworkReachability::NotReachable;
    moreApps().ShowOneApp();
    moreApps().SetTextLoadMoreApp();
    EXPECT_FALSE(OneAppShowing());
    EXPECT_EQ(counter->text, "0");
    // No frame runs between the refused call and this one, so the panel opens only if the offline
    // attempt did not use up its turn.
    h.device.reachability = NetworkReachability::ViaCarrierData;
    moreApps().ShowOneApp();
    EXPECT_TRUE(OneAppShowing());
}

TEST_F(MoreApps, OfflineAtStartUpFetchesNothing) {
    h.device.reachability = NetworkReachability::NotReachable;
    server.Serve(Document(2, 60));
    Load();
    // No request was started, so this amounts to little more than a frame.
    Settle();
    EXPECT_FALSE(moreApps().apps.has_value());
    moreApps().SetTextLoadMoreApp();
    EXPECT_EQ(counter->text, "0");
    moreApps().ShowOneApp();
    EXPECT_FALSE(OneAppShowing());
}

// A build that leaves the cross-promotion address unset, wholly or in part.
struct UnsetAddress {
    const char* what;
    const char* server;
    const char* package;
};

// Built on ServicesTest and not on MoreApps, so the harness's own HTTP stays in place and its
// record of addresses can prove that nothing was asked for.
class WithoutAnAddress : public ServicesTest, public ::testing::WithParamInterface<UnsetAddress> {
protected:
    ConfiguredServices settings;
};

TEST_P(WithoutAnAddress, NothingIsFetchedAndThePanelsStayEmpty) {
    ServicesSettings::Current().moreAppsServer = GetParam().server;
    ServicesSettings::Current().storePackageId = GetParam().package;
    Load();
    // Just over the 60 s interval of the other tests, so a fetch put off by an interval would be
    // caught as well.
    h.RunFor(61);
    EXPECT_THAT(h.http.RequestedUrls(), IsEmpty());
    EXPECT_TRUE(h.log.Contains("GameMoreApp: no cross-promotion server is set"));
    GameMoreApp::instance->SetTextLoadMoreApp();
    EXPECT_EQ(counter->text, "0");
    GameMoreApp::instance->ShowOneApp();
    EXPECT_FALSE(panels->IsShowing("OneAppPanel"));
}

INSTANTIATE_TEST_SUITE_P(Settings, WithoutAnAddress,
                         ::testing::Values(UnsetAddress{"NothingSet", "", ""},
                                           UnsetAddress{"NoServer", "", "vn.example.poker"},
                                           UnsetAddress{"NoPackageId", "https://apps.example", ""}),
                         NamedAfterWhat{});

// Documents the game must treat as a failed download.
struct BadDocument {
    const char* what;
    std::string body;
};

class UnusableDocument : public MoreApps, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(UnusableDocument, LeavesThePanelsAsIfTheDownloadFailed) {
    server.Serve(GetParam().body);
    Load();
    // Waits for the real answer; the extra second after it gives a panel wrongly made ready the
    // time to show.
    Settle();
    h.RunFor(1);
    EXPECT_FALSE(moreApps().apps.has_value());
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(Slot(i).activeSelf());
    EXPECT_EQ(counter->text, "") << "no count is written by a failed load";
    moreApps().ShowOneApp();
    EXPECT_FALSE(OneAppShowing());
    EXPECT_TRUE(h.log.Contains("GameMoreApp: "));
}

// One document is cut short and one is valid JSON but an array. The third is valid too, but its
// message alone is kMaxTextBytes long, so with the text around it the body is over the limit and
// only its size can be the reason for refusing it.
INSTANTIATE_TEST_SUITE_P(
    Documents, UnusableDocument,
    ::testing::Values(BadDocument{"Malformed", R"({"crossData":[)"}, BadDocument{"NotAnObject", "[1,2,3]"},
                      BadDocument{"OverTheSizeCap",
                                  R"({"message":")" + std::string(HttpClient::kMaxTextBytes, 'x') + R"("})"}),
    NamedAfterWhat{});

TEST_F(MoreApps, AnEntryWithNullOrWrongTypedMembersStaysWithThoseMembersAtTheirDefaults) {
    h.random.QueueInts({0});
    // Three members are wrong: "result" is text, "name_vi" is null and "ads_l" is a number. The
    // entry's package and icon are good, so its slot must still fill and open its page, and the
    // warnings must come to one line, not one per member.
    server.Serve(R"({"result":"yes","crossData":[)"
                 R"({"name_vi":null,"packageUrl":"vn.example.app0","icon128":")" +
                 server.Root() + R"(/icon/64x64","ads_l":7},)" +
                 AppJson("Ứng dụng 1", "vn.example.app1", server.Root() + "/icon/128x128") +
                 R"(],"configData":{"slideInterval":60}})");
    Load();
    Settle();
    ASSERT_TRUE(moreApps().apps.has_value());
    ASSERT_EQ(moreApps().apps->crossData.size(), 2u);
    EXPECT_TRUE(Slot(0).activeSelf()) << "its icon arrived";
    EXPECT_EQ(SlotName(0), "") << "a null name is no name";
    EXPECT_EQ(SlotName(1), "Ứng dụng 1");
    EXPECT_EQ(counter->text, "2");
    EXPECT_EQ(h.log.LinesAtLeast(LogLevel::Warning).size(), 1u) << "one line for the document's wrong members";
    panels->Show("MoreAppsPanel", PanelManager::kUncategorized);
    h.Click(Slot(0).GetComponent<Button>());
    EXPECT_THAT(h.device.openedUrls, ElementsAre("market://details?id=vn.example.app0"));
}

// Members of the wrong type read as missing: these documents are read as if they were not there.
struct WrongDocument {
    const char* what;
    std::string body;
};

class WrongMember : public MoreApps, public ::testing::WithParamInterface<WrongDocument> {};

TEST_P(WrongMember, ReadsAsMissingAndTheDocumentStillLoads) {
    server.Serve(GetParam().body);
    Load();
    // Slots start out inactive, so without this the check that the slot is hidden would pass even
    // if nothing had touched it. It has to come before Settle(), which runs the frames that handle
    // the document.
    Slot(0).SetActive(true);
    Settle();
    h.RunFor(1);
    ASSERT_TRUE(moreApps().apps.has_value());
    EXPECT_TRUE(moreApps().apps->crossData.empty());
    EXPECT_FALSE(Slot(0).activeSelf()) << "as for an empty list";
    EXPECT_EQ(counter->text, "0");
    moreApps().ShowOneApp();
    EXPECT_FALSE(OneAppShowing());
    EXPECT_TRUE(h.log.Contains("JSON read: member "));
}

// The first document has an object where the list belongs, the second has the interval as text.
// The list comes out empty in both, so they end alike: count 0 and no panel.
INSTANTIATE_TEST_SUITE_P(
    Documents, WrongMember,
    ::testing::Values(
        WrongDocument{"AppsOfTheWrongType", R"({"crossData":{"name":"x"},"configData":{"slideInterval":60}})"},
        WrongDocument{"IntervalOfTheWrongType", R"({"crossData":[],"configData":{"slideInterval":"60"}})"}),
    NamedAfterWhat{});

TEST_F(MoreApps, AnEmptyListHidesTheFirstSlotAndNeverOffersTheOneAppPanel) {
    server.Serve(R"({"crossData":[],"configData":{"slideInterval":60}})");
    Load();
    // Two slots are switched on so that the test can tell "hide the first unfilled slot" from
    // "hide them all".
    Slot(0).SetActive(true);
    Slot(1).SetActive(true);
    Settle();
    EXPECT_FALSE(Slot(0).activeSelf());
    EXPECT_TRUE(Slot(1).activeSelf()) << "only the first unfilled slot is hidden";
    h.RunFor(1);
    moreApps().ShowOneApp();
    EXPECT_FALSE(OneAppShowing());
}

TEST_F(MoreApps, ASlowDocumentFillsThePanelWhenItArrives) {
    // Held before Load(), so the document cannot slip through early. RunFor is used below because
    // Settle() would wait for an answer that is not coming yet.
    server.Hold();
    server.Serve(Document(2, 60));
    h.random.QueueInts({0});
    Load();
    h.RunFor(5);
    moreApps().SetTextLoadMoreApp();
    EXPECT_EQ(counter->text, "0") << "before the document loads";
    moreApps().ShowOneApp();
    EXPECT_FALSE(OneAppShowing());
    server.Release();
    Settle();
    // SetTextLoadMoreApp is not called again: the arriving document itself brings the counter from
    // 0 to 2.
    EXPECT_EQ(counter->text, "2");
    moreApps().ShowOneApp();
    EXPECT_TRUE(OneAppShowing());
}

// Icons the game must not show.
struct BadIcon {
    const char* what;
    std::string path; // appended to the server root unless it has a scheme
};

class UnusableIcon : public MoreApps, public ::testing::WithParamInterface<BadIcon> {};

TEST_P(UnusableIcon, LeavesItsSlotAsItWas) {
    const std::string& path = GetParam().path;
    const std::string url = path.find("://") == std::string::npos ? server.Root() + path : path;
    // There is no configData here, and the icons must load without it. The good second entry shows
    // that one bad icon does not hold up the others.
    server.Serve(R"({"crossData":[)" + AppJson("A", "vn.example.a", url) + "," +
                 AppJson("B", "vn.example.b", server.Root() + "/icon/1024x1024") + "]}");
    h.random.QueueInts({0});
    Load();
    Settle();
    EXPECT_FALSE(Slot(0).activeSelf());
    EXPECT_FALSE(Slot(0).GetComponent<Image>()->sprite.IsSet());
    EXPECT_TRUE(Slot(1).activeSelf()) << "the other icon, at the largest side allowed, shows";
}

// Each case fails at a different point: bytes that are no picture, a 404, a picture one pixel over
// the 1024 limit in width or in height, and an address that is not http.
INSTANTIATE_TEST_SUITE_P(Icons, UnusableIcon,
                         ::testing::Values(BadIcon{"NotAPicture", "/icon/garbage"}, BadIcon{"Missing", "/icon/none"},
                                           BadIcon{"TooWide", "/icon/1025x16"}, BadIcon{"TooTall", "/icon/16x1025"},
                                           BadIcon{"NotHttp", "file:///etc/passwd"}),
                         NamedAfterWhat{});

TEST_F(MoreApps, ADownloadAnsweredAfterTheObjectIsGoneIsDropped) {
    server.Hold();
    server.Serve(Document(3, 60));
    Load();
    // Kept so that the slots can still be looked at once the component that leads to them is gone.
    Ref<GameObject> box = services.moreApps->boxMoreApps;
    h.RunFrames(1);
    // The request is held by the server at this point, so its answer can only come after the
    // component has been destroyed. Settle() below makes sure that it does arrive before the
    // checks.
    Destroy(&services.moreApps->gameObject());
    h.RunFrames(1);
    server.Release();
    Settle();
    EXPECT_EQ(counter->text, "");
    EXPECT_FALSE(box->GetChild(0)->activeSelf());
}

// ShuffleApps on its own: which draws it makes and what they do.
TEST(ShuffleApps, FourAppsTakeExactlyTwoSwapsWithPartnersFromAllFour) {
    Harness h{[] {}};
    // Three draws are queued for two swaps, so a third swap would show as a missing leftover. The
    // order goes from abcd to dbca, then to dacb.
    h.random.QueueInts({3, 3, 3});
    App app;
    for (const char* package : {"a", "b", "c", "d"})
        app.crossData.emplace_back().packageUrl = package;
    app.ShuffleApps();
    std::string order;
    for (const auto& entry : app.crossData)
        order += entry.packageUrl;
    EXPECT_EQ(order, "dacb") << "0 swapped with 3, then 1 with 3";
    EXPECT_EQ(h.random.IntsLeft(), 1u) << "two draws, each over all four positions";
}

TEST(ShuffleApps, OneAppIsLeftAsItIsWithoutADraw) {
    Harness h{[] {}};
    // Queued only to be left over: one draw still there at the end proves that none was made.
    h.random.QueueInts({0});
    App app;
    app.crossData.emplace_back().packageUrl = "a";
    app.ShuffleApps();
    EXPECT_EQ(app.crossData[0].packageUrl, "a");
    EXPECT_EQ(h.random.IntsLeft(), 1u);
}

} // namespace
