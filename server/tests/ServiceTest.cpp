// The service's API against a real redis-server.
#include <iostream>

#include "Rules.h"
#include "ServiceFixture.h"

namespace scores::testing {
namespace {

using nlohmann::json;

// One redis-server serves the whole suite, while each test gets a fresh Redis client and an
// emptied store. A test calls Start itself, since the options differ. The service holds a
// reference to the client, so service_ is declared after redis_ and is destroyed before it.
class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = ScratchDir("api");
        redisServer_ = std::make_unique<testsupport::RedisServer>();
        // An empty string means the server runs; otherwise it is the reason, which SetUp then
        // gives for skipping each test.
        skip_ = redisServer_->Start(dir_);
        if (!skip_.empty()) std::cout << "scores service tests skipped: " << skip_ << "\n";
    }
    static void TearDownTestSuite() {
        redisServer_.reset();
        std::filesystem::remove_all(dir_);
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        RedisOptions o;
        o.seeds = {{"127.0.0.1", redisServer_->port()}};
        o.retryFor = std::chrono::milliseconds(300);
        redis_ = std::make_unique<Redis>(o);
        // The tests share one server, so scores, claims and rate counters of the test before would
        // otherwise carry over.
        ASSERT_EQ(redis_->Command("", {"FLUSHALL"}).str, "OK");
    }
    void Start(ServiceOptions options = {}) {
        // The old service is gone before the new one starts, so the two never run side by side on
        // this client.
        service_.reset();
        service_ = std::make_unique<RunningService>(*redis_, std::move(options));
    }
    httplib::Client Client() { return service_->Client(); }
    // Counts straight in Redis, past the service, so a wrong answer from the API cannot hide an
    // extra entry. The first argument has the same {tag} as the key and so the same slot.
    long long BoardSize(const std::string& board = "HighScore") {
        return redis_->Command("{" + board + "}", {"ZCARD", "cp:b:{" + board + "}:s"}).integer;
    }

    static inline std::filesystem::path dir_;
    static inline std::unique_ptr<testsupport::RedisServer> redisServer_;
    static inline std::string skip_;
    std::unique_ptr<Redis> redis_;
    std::unique_ptr<RunningService> service_;
};

// Without a claim the field is left out altogether, which is the form used for submissions that
// carry a token.
std::string Body(long long score, const std::string& name, const std::string& claim = {}) {
    json j{{"score", score}, {"name", name}};
    if (!claim.empty()) j["claim"] = claim;
    return j.dump();
}

TEST_F(ServiceTest, FirstSubmissionIssuesATokenAndTheBestScoreOnlyRises) {
    Start();
    auto c = Client();
    Reply first = Post(c, "/v1/boards/HighScore/scores", Body(300, "Ann", Claim(1)));
    ASSERT_EQ(first.status, 200) << first.body.dump();
    const std::string token = first.body["token"];
    const std::string player = first.body["player"];
    EXPECT_EQ(first.body["score"], 300);
    EXPECT_EQ(first.body["rank"], 1);
    // The token is the player's id, a dot and a secret; other tests here cut it at that dot.
    EXPECT_EQ(token.substr(0, player.size() + 1), player + ".");

    Reply lower = Post(c, "/v1/boards/HighScore/scores", Body(120, "Ann B"), token);
    ASSERT_EQ(lower.status, 200);
    // The answer gives the best score on the board, not the 120 just sent. The token comes with
    // the first answer and is not repeated here.
    EXPECT_EQ(lower.body["score"], 300);
    EXPECT_EQ(lower.body["improved"], false);
    EXPECT_FALSE(lower.body.contains("token"));
    Reply higher = Post(c, "/v1/boards/HighScore/scores", Body(645, "Ann B"), token);
    EXPECT_EQ(higher.body["score"], 645);
    EXPECT_EQ(higher.body["improved"], true);

    Reply me = Get(c, "/v1/boards/HighScore/players/" + player);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.body["score"], 645);
    EXPECT_EQ(me.body["name"], "Ann B");  // the latest name stands
    EXPECT_EQ(me.body["rank"], 1);
    EXPECT_EQ(BoardSize(), 1);
}

TEST_F(ServiceTest, TheStoreHoldsOnlyAHashOfTheToken) {
    Start();
    auto c = Client();
    Reply first = Post(c, "/v1/boards/HighScore/scores", Body(10, "Bo", Claim(2)));
    ASSERT_EQ(first.status, 200);
    const std::string token = first.body["token"];
    // The search is for the secret alone, because the id before the dot is rightly part of key
    // names and board entries.
    const std::string secret = token.substr(token.find('.') + 1);
    RedisReply keys = redis_->Command("", {"KEYS", "*"});
    for (const auto& k : keys.elements) {
        // DUMP returns the stored form of a key whatever its type, so one search serves strings,
        // hashes and sorted sets alike.
        RedisReply dump = redis_->Command(k.str, {"DUMP", k.str});
        EXPECT_EQ(dump.str.find(secret), std::string::npos) << k.str << " holds the token";
    }
    // The hash is taken over the secret only; hashing the whole token, id included, would give
    // another value.
    EXPECT_EQ(redis_->Command("", {"HGET", "cp:p:{" + std::string(first.body["player"]) + "}", "th"}).str,
              Sha256Hex(secret));
}

TEST_F(ServiceTest, AFirstSubmissionSentAgainFindsTheSamePlayerAndToken) {
    // The game may lose the answer to its first submission and send it again.
    Start();
    auto c = Client();
    Reply a = Post(c, "/v1/boards/HighScore/scores", Body(50, "Cy", Claim(3)));
    Reply b = Post(c, "/v1/boards/HighScore/scores", Body(50, "Cy", Claim(3)));
    ASSERT_EQ(a.status, 200);
    ASSERT_EQ(b.status, 200);
    EXPECT_EQ(a.body["player"], b.body["player"]);
    EXPECT_EQ(a.body["token"], b.body["token"]);
    // Two answers but one entry: the repeat did not create a second player.
    EXPECT_EQ(BoardSize(), 1);
    // Once the claim's day is over it is not handed out again.
    redis_->Command("", {"DEL", "cp:p:{" + std::string(a.body["player"]) + "}:iss"});
    // Only the :iss key was deleted, so the player and the score are still there. The claim then
    // gets a 409, not a new token for an existing player.
    EXPECT_EQ(Post(c, "/v1/boards/HighScore/scores", Body(60, "Cy", Claim(3))).status, 409);
}

TEST_F(ServiceTest, OnePlayerCannotWriteAnothersEntry) {
    Start();
    auto c = Client();
    Reply ann = Post(c, "/v1/boards/HighScore/scores", Body(100, "Ann", Claim(4)));
    Reply bob = Post(c, "/v1/boards/HighScore/scores", Body(200, "Bob", Claim(5)));
    ASSERT_EQ(ann.status, 200);
    ASSERT_EQ(bob.status, 200);
    const std::string annToken = ann.body["token"];
    const std::string bobToken = bob.body["token"];
    // Bob's id with another secret, a secret on its own, other schemes: all refused.
    const std::string forged = std::string(bob.body["player"]) + annToken.substr(annToken.find('.'));
    // In order: the mixed token, a secret without an id, a good token under the wrong scheme, a
    // secret of 64 characters that are not hex digits, and a scheme with nothing after it.
    for (const std::string& header :
         {"Bearer " + forged, "Bearer " + annToken.substr(annToken.find('.') + 1), "Basic " + annToken,
          "Bearer " + std::string(bob.body["player"]) + "." + std::string(64, 'g'), std::string("Bearer")}) {
        // The header is built by hand because Post puts "Bearer " before whatever it is given.
        httplib::Headers h{{"Authorization", header}};
        auto r = ToReply(c.Post("/v1/boards/HighScore/scores", h, Body(999, "Mallory"), "application/json"));
        EXPECT_EQ(r.status, 401) << header;
        EXPECT_EQ(r.body["error"], "bad_token") << header;
    }
    // Neither the 999 nor the name sent with the refused headers may have reached Bob's entry.
    EXPECT_EQ(Get(c, "/v1/boards/HighScore/players/" + std::string(bob.body["player"])).body["score"], 200);
    EXPECT_EQ(Get(c, "/v1/boards/HighScore/players/" + std::string(bob.body["player"])).body["name"], "Bob");
    // The refusals must not lock Bob out: his own token still works.
    EXPECT_EQ(Post(c, "/v1/boards/HighScore/scores", Body(300, "Bob"), bobToken).body["score"], 300);
}

TEST_F(ServiceTest, BadInputGetsAClear4xxAndChangesNothing) {
    Start();
    auto c = Client();
    // Ann is registered first so that the cases below carry a good token and fail for their input,
    // not for a missing claim.
    Reply ann = Post(c, "/v1/boards/HighScore/scores", Body(100, "Ann", Claim(6)));
    ASSERT_EQ(ann.status, 200);
    const std::string token = ann.body["token"];
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        int status;
        const char* error;
    };
    const std::string ok = "/v1/boards/HighScore/scores";
    // Each case breaks one thing. 18446744073709551615 is the largest unsigned 64-bit number and
    // would be -1 if read as signed, so it must come back as impossible, not negative. The
    // oversized body is valid JSON followed by spaces, which leaves its length as the only fault.
    // The 17 cases share one token and fit under the default of 30 submissions per player; many
    // more would start to get 429.
    const std::vector<Case> cases = {
        {"unknown board", "/v1/boards/Nope/scores", Body(5, "Ann"), 404, "unknown_board"},
        {"negative score", ok, Body(-1, "Ann"), 400, "negative_score"},
        {"above what a career gives", ok, Body(kMaxScore + 1, "Ann"), 400, "impossible_score"},
        {"far above", ok, R"({"score": 18446744073709551615, "name": "Ann"})", 400, "impossible_score"},
        {"fraction", ok, R"({"score": 10.5, "name": "Ann"})", 400, "bad_score"},
        {"score as text", ok, R"({"score": "10", "name": "Ann"})", 400, "bad_score"},
        {"no score", ok, R"({"name": "Ann"})", 400, "bad_score"},
        {"bad JSON", ok, R"({"score": 10, "name": )", 400, "bad_json"},
        {"not an object", ok, "[1, 2]", 400, "bad_json"},
        {"empty name", ok, Body(5, ""), 400, "bad_name"},
        {"blank name", ok, Body(5, "   "), 400, "bad_name"},
        {"long name", ok, Body(5, std::string(kMaxNameChars + 1, 'x')), 400, "bad_name"},
        {"control character", ok, Body(5, "An\x07n"), 400, "bad_name"},
        {"newline", ok, Body(5, "An\nn"), 400, "bad_name"},
        {"C1 control", ok, Body(5, "An\xc2\x85n"), 400, "bad_name"},
        {"name not text", ok, R"({"score": 5, "name": 7})", 400, "bad_name"},
        {"oversized body", ok, Body(5, "Ann") + std::string(kMaxBodyBytes, ' '), 413, "too_large"},
    };
    for (const auto& k : cases) {
        Reply r = Post(c, k.path, k.body, token);
        EXPECT_EQ(r.status, k.status) << k.what;
        // A missing field reads as an empty string and so fails the comparison instead of
        // throwing.
        EXPECT_EQ(r.body.value("error", ""), k.error) << k.what;
        EXPECT_FALSE(r.body.value("message", "").empty()) << k.what;
    }
    Reply me = Get(c, "/v1/boards/HighScore/players/" + std::string(ann.body["player"]));
    // All the refused requests used Ann's token, so her entry is where a partial write would show.
    EXPECT_EQ(me.body["score"], 100);
    EXPECT_EQ(me.body["name"], "Ann");
    EXPECT_EQ(BoardSize(), 1);
    // Invalid UTF-8 cannot go through the JSON writer of the table: sent by hand.
    EXPECT_EQ(Post(c, ok, "{\"score\": 5, \"name\": \"A\xff\"}", token).status, 400);
    // A first submission needs a claim.
    EXPECT_EQ(Post(c, ok, Body(5, "Dee")).body["error"], "bad_claim");
    EXPECT_EQ(BoardSize(), 1);
}

TEST_F(ServiceTest, TheLimitsThemselvesAreAccepted) {
    Start();
    auto c = Client();
    // The highest score and the longest name go in one request, the counterpart of the two "one
    // more" cases in the test above.
    EXPECT_EQ(Post(c, "/v1/boards/HighScore/scores", Body(kMaxScore, std::string(kMaxNameChars, 'x'), Claim(7))).status,
              200);
    // 24 characters of two and three bytes each.
    std::string wide;
    // Each round adds a two-byte and a three-byte character, so twelve rounds make 24 characters
    // in 60 bytes. A limit counted in bytes would see 60. The score of 0 sent with it is the
    // lowest one accepted.
    for (int i = 0; i < 12; ++i) wide += "\xc3\xa9\xe2\x82\xac";
    EXPECT_EQ(Post(c, "/v1/boards/HighScore/scores", Body(0, wide, Claim(8))).status, 200);
    EXPECT_EQ(BoardSize(), 2);
}

TEST_F(ServiceTest, TopAroundAndRank) {
    Start();
    auto c = Client();
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i) {
        // Player i scores 100 * (i + 1) and so ends at rank 12 - i: P11 leads with 1200 and P0 is
        // last with 100.
        Reply r = Post(c, "/v1/boards/HighScore/scores", Body(100 * (i + 1), "P" + std::to_string(i), Claim(100 + i)));
        ASSERT_EQ(r.status, 200);
        ids.push_back(r.body["player"]);
    }
    Reply top = Get(c, "/v1/boards/HighScore/top?n=3");
    ASSERT_EQ(top.status, 200);
    ASSERT_EQ(top.body["entries"].size(), 3u);
    EXPECT_EQ(top.body["entries"][0]["score"], 1200);
    EXPECT_EQ(top.body["entries"][0]["name"], "P11");
    EXPECT_EQ(top.body["entries"][2]["rank"], 3);
    // Without n the answer has ten entries; twelve players are on the board so that this cut can
    // be seen.
    EXPECT_EQ(Get(c, "/v1/boards/HighScore/top").body["entries"].size(), 10u);

    // P5 (600) is 7th: two each side are ranks 5 to 9.
    Reply around = Get(c, "/v1/boards/HighScore/players/" + ids[5] + "/around?n=2");
    ASSERT_EQ(around.status, 200);
    ASSERT_EQ(around.body["entries"].size(), 5u);
    // Ranks 5 to 9 hold 800, 700, 600, 500 and 400, so the player asked about is in the middle, at
    // index 2.
    EXPECT_EQ(around.body["entries"][0]["rank"], 5);
    EXPECT_EQ(around.body["entries"][2]["player"], ids[5]);
    EXPECT_EQ(around.body["entries"][4]["score"], 400);
    // At the top the window is cut, not shifted.
    EXPECT_EQ(Get(c, "/v1/boards/HighScore/players/" + ids[11] + "/around?n=2").body["entries"].size(), 3u);
    EXPECT_EQ(Get(c, "/v1/boards/HighScore/players/" + ids[0]).body["rank"], 12);

    struct Case {
        std::string path;
        int status;
    };
    // The values sit just outside the ranges: 0 and 101 for top, 51 for around. An id of 32
    // letters a is well formed but belongs to nobody, hence 404, while xyz is no id at all, hence
    // 400. An unknown path must carry a JSON error too.
    for (const Case& k : std::vector<Case>{{"/v1/boards/HighScore/top?n=0", 400},
                                           {"/v1/boards/HighScore/top?n=101", 400},
                                           {"/v1/boards/HighScore/top?n=ten", 400},
                                           {"/v1/boards/Nope/top", 404},
                                           {"/v1/boards/HighScore/players/" + std::string(32, 'a'), 404},
                                           {"/v1/boards/HighScore/players/xyz", 400},
                                           {"/v1/boards/HighScore/players/" + ids[0] + "/around?n=51", 400},
                                           {"/v1/boards/HighScore/players/" + std::string(32, 'a') + "/around", 404},
                                           {"/nowhere", 404}}) {
        Reply r = Get(c, k.path);
        EXPECT_EQ(r.status, k.status) << k.path;
        EXPECT_TRUE(r.body.contains("error")) << k.path;
    }
}

TEST_F(ServiceTest, RateLimitsPerPlayerAndPerAddress) {
    // The trailing comments count requests per address, then submissions per player. The limits
    // are set so that the player's is hit first, at the fourth submission, and the address's only
    // at the ninth request.
    ServiceOptions o;
    o.playerLimit = 3;
    o.addressLimit = 8;
    Start(o);
    auto c = Client();
    Reply first = Post(c, "/v1/boards/HighScore/scores", Body(1, "Ann", Claim(9)));  // address 1, player 1
    ASSERT_EQ(first.status, 200);
    const std::string token = first.body["token"];
    EXPECT_EQ(Post(c, "/v1/boards/HighScore/scores", Body(2, "Ann"), token).status, 200);  // 2, 2
    EXPECT_EQ(Post(c, "/v1/boards/HighScore/scores", Body(3, "Ann"), token).status, 200);  // 3, 3
    // A refused submission still counts towards the address, which is why the next request is the
    // fifth.
    Reply over = Post(c, "/v1/boards/HighScore/scores", Body(4, "Ann"), token);            // 4, 4
    EXPECT_EQ(over.status, 429);
    EXPECT_GE(std::stoi(over.retryAfter), 1);
    // The refused 4 was not written. Reading is not a submission, so the player's own limit does
    // not stop it.
    EXPECT_EQ(Get(c, "/v1/boards/HighScore/players/" + std::string(first.body["player"])).body["score"], 3);  // 5
    // Requests 6 to 8 use up the address limit exactly: the eighth still passes and the ninth does
    // not.
    for (int i = 6; i <= 8; ++i) EXPECT_EQ(Get(c, "/v1/boards/HighScore/top").status, 200) << i;
    Reply busy = Get(c, "/v1/boards/HighScore/top");  // 9
    EXPECT_EQ(busy.status, 429);
    EXPECT_EQ(busy.body["error"], "rate_limited");
}

TEST_F(ServiceTest, ForwardedForIsTheClientOnlyWhenTrusted) {
    ServiceOptions o;
    o.addressLimit = 1;
    for (bool trust : {false, true}) {
        // The first round leaves a used-up address counter behind, which would spoil the second.
        redis_->Command("", {"FLUSHALL"});
        service_.reset();
        HttpOptions http;
        http.trustForwardedFor = trust;
        // Built here rather than through Start, which takes no HttpOptions.
        service_ = std::make_unique<RunningService>(*redis_, o, http);
        auto c = Client();
        int ok = 0;
        for (const char* from : {"203.0.113.1", "spoofed, 203.0.113.2"}) {
            auto r = c.Get("/v1/boards/HighScore/top", httplib::Headers{{"X-Forwarded-For", from}});
            // The result is tested first because it holds no response when the request itself
            // failed.
            ok += r && r->status == 200;
        }
        // Trusted: two clients, one request each. Not trusted: one client over its limit.
        EXPECT_EQ(ok, trust ? 2 : 1) << trust;
    }
}

TEST_F(ServiceTest, ALostStoreAnswers503AndComesBack) {
    // This test kills its server, so it brings its own; the shared one must live on for the other
    // tests.
    testsupport::RedisServer own;
    auto dir = ScratchDir("lost");
    ASSERT_EQ(own.Start(dir), "");
    RedisOptions o;
    o.seeds = {{"127.0.0.1", own.port()}};
    // A short retry time brings the 503 well before the HTTP client's own ten-second limit.
    o.retryFor = std::chrono::milliseconds(200);
    Redis redis(o);
    RunningService service(redis, {});
    auto c = service.Client();
    EXPECT_EQ(Get(c, "/healthz").status, 200);
    const int port = own.port();
    own.Kill();
    Reply down = Post(c, "/v1/boards/HighScore/scores", Body(5, "Ann", Claim(10)));
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body["error"], "unavailable");
    EXPECT_FALSE(down.retryAfter.empty());
    EXPECT_EQ(Get(c, "/healthz").status, 503);
    // The port must be the old one, since it is the only seed the Redis client was given.
    ASSERT_EQ(own.Start(dir, {}, port), "");
    // The same service and Redis client recover without being rebuilt, and the claim that got a
    // 503 can be used again.
    EXPECT_EQ(Post(c, "/v1/boards/HighScore/scores", Body(5, "Ann", Claim(10))).status, 200);
    std::filesystem::remove_all(dir);
}

TEST(KeySlot, MatchesRedisForTaggedAndPlainKeys) {
    // Values from CLUSTER KEYSLOT.
    EXPECT_EQ(KeySlot("foo"), 12182);
    // Only the text between the braces is hashed, so both sides hash user1000.
    EXPECT_EQ(KeySlot("{user1000}.following"), KeySlot("user1000"));
    // A board's scores and names must share a slot, or one transaction or script could not touch
    // both in a cluster.
    EXPECT_EQ(KeySlot("cp:b:{HighScore}:s"), KeySlot("cp:b:{HighScore}:n"));
    EXPECT_NE(KeySlot("foo{}{bar}"), KeySlot("bar"));  // an empty tag means the whole key
}

}  // namespace
}  // namespace scores::testing
