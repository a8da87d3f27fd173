#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cp {

class Engine;
class Scene;

/// Handle of an asynchronous scene load: progress 0..0.9 while loading, done once switched in.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
};

/// Loads scenes by build index. The build-index table is filled by the game's scene list.
/// Loads take effect at the start of a frame, never while the object tree is being walked.
/// A newer request replaces a pending one.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void Register(int buildIndex, std::string name, Builder builder);
    bool HasScene(int buildIndex) const;
    int sceneCount() const;
    const std::string& SceneName(int buildIndex) const;

    /// Replaces the current scene at the start of the next frame.
    void LoadScene(int buildIndex);
    /// Builds the scene over the next frame and switches it in the frame after.
    /// Returns null (and logs) when no scene has that build index.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    /// Like LoadScene, but the active scene is set aside as it stands (no teardown, no hook runs in
    /// it) until ReturnToSetAside: a replay plays beside the finished level, then gives it back.
    void LoadSceneBeside(int buildIndex);
    /// At the start of the next frame the active scene is torn down and the one set aside comes
    /// back as it was left. Nothing happens when none is set aside.
    void ReturnToSetAside();
    Scene* setAside() const { return setAside_.get(); }

    Scene* activeScene() const { return active_.get(); }
    /// -1 before any scene is loaded.
    int activeBuildIndex() const;
    /// Called whenever a scene switch happens (the store flushes then).
    std::function<void(int buildIndex)> onSceneSwitched;

    // ---- driven by the engine ----
    /// Performs a due switch; returns true when a new scene became active.
    bool ProcessPending();
    /// Destroys the active scene (quit).
    void UnloadAll();

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::unique_ptr<Scene> Build(int buildIndex);
    void SwitchTo(std::unique_ptr<Scene> next, bool keepActive = false);

    Engine& engine_;
    std::vector<Entry> table_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> setAside_;
    struct Pending {
        int buildIndex = -1;
        bool async = false;
        bool beside = false;
        bool returning = false;
        int framesWaited = 0;
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<Scene> built;
    };
    std::unique_ptr<Pending> pending_;
};

}  // namespace cp
