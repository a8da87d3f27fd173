/*
 * Holds the table of scenes and the live ones, and turns load requests into switches at a moment
 * the engine chooses. The load and return calls only record a request in pending_; ProcessPending
 * carries it out later, building through the table's builder and passing the result to SwitchTo.
 * An asynchronous request takes two calls of ProcessPending, the others one. A scene set aside
 * stays alive next to the active one until it is returned to, an ordinary switch happens or
 * everything is unloaded.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace cp {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    if (buildIndex < 0) return;
    // Indices may arrive in any order: 3 in an empty table makes four entries, and 0 to 2 have no
    // builder, so HasScene denies them although sceneCount counts them.
    if (static_cast<size_t>(buildIndex) >= table_.size()) table_.resize(static_cast<size_t>(buildIndex) + 1);
    table_[static_cast<size_t>(buildIndex)] = Entry{std::move(name), std::move(builder)};
}

bool SceneManager::HasScene(int buildIndex) const {
    return buildIndex >= 0 && static_cast<size_t>(buildIndex) < table_.size() &&
           static_cast<bool>(table_[static_cast<size_t>(buildIndex)].builder);
}

int SceneManager::sceneCount() const { return static_cast<int>(table_.size()); }

const std::string& SceneManager::SceneName(int buildIndex) const {
    static const std::string kNone;
    return HasScene(buildIndex) ? table_[static_cast<size_t>(buildIndex)].name : kNone;
}

int SceneManager::activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }

void SceneManager::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        engine_.log().Error("no scene has build index " + std::to_string(buildIndex));
        return;
    }
    pending_ = std::make_unique<Pending>();
    pending_->buildIndex = buildIndex;
}

void SceneManager::LoadSceneBeside(int buildIndex) {
    LoadScene(buildIndex);
    if (pending_) pending_->beside = true;
}

void SceneManager::ReturnToSetAside() {
    if (!setAside_) return;
    pending_ = std::make_unique<Pending>();
    pending_->returning = true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!HasScene(buildIndex)) {
        engine_.log().Error("no scene has build index " + std::to_string(buildIndex));
        return nullptr;
    }
    pending_ = std::make_unique<Pending>();
    pending_->buildIndex = buildIndex;
    pending_->async = true;
    pending_->op = std::make_shared<AsyncOperation>();
    return pending_->op;
}

std::unique_ptr<Scene> SceneManager::Build(int buildIndex) {
    auto scene = std::make_unique<Scene>(engine_, buildIndex, table_[static_cast<size_t>(buildIndex)].name);
    table_[static_cast<size_t>(buildIndex)].builder(*scene);
    return scene;
}

void SceneManager::SwitchTo(std::unique_ptr<Scene> next, bool keepActive) {
    // The active scene is set aside only if that place is free. A second load beside tears down
    // the scene playing now and keeps the one first set aside.
    if (active_ && keepActive && !setAside_) {
        setAside_ = std::move(active_);
    } else {
        if (active_) {
            active_->Teardown();
            active_.reset();
        }
        // An ordinary switch leaves nothing to come back to.
        if (!keepActive && setAside_) {
            setAside_->Teardown();
            setAside_.reset();
        }
    }
    // The new scene is already the active one when the callback runs, but its Activate comes
    // after.
    active_ = std::move(next);
    if (onSceneSwitched) onSceneSwitched(active_->buildIndex());
    active_->Activate();
}

bool SceneManager::ProcessPending() {
    if (!pending_) return false;
    if (pending_->returning) {
        pending_.reset();
        if (active_) {
            active_->Teardown();
            active_.reset();
        }
        // The scene was never torn down, so it comes back without a call to Activate.
        active_ = std::move(setAside_);
        return active_ != nullptr;
    }
    if (!pending_->async) {
        int index = pending_->buildIndex;
        bool beside = pending_->beside;
        // Cleared before building, so that a request made by the builder, the callback or Activate
        // survives until the next call.
        pending_.reset();
        SwitchTo(Build(index), beside);
        return true;
    }
    // Asynchronous: build in the first frame after the request, switch in the next.
    if (!pending_->built) {
        pending_->built = Build(pending_->buildIndex);
        pending_->op->progress = 0.9f;
        return false;
    }
    auto p = std::move(pending_);
    // The handle reads as done before the callback and Activate run.
    p->op->progress = 1.0f;
    p->op->isDone = true;
    SwitchTo(std::move(p->built));
    return true;
}

void SceneManager::UnloadAll() {
    pending_.reset();
    if (active_) {
        active_->Teardown();
        active_.reset();
    }
    if (setAside_) {
        setAside_->Teardown();
        setAside_.reset();
    }
}

}  // namespace cp
