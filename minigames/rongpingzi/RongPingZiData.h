// RongPingZiData: the bottle game's flags and planks, shared by its views for one game at a
// time (a new game resets it). The planks are weak handles: one that is gone reads null.
#pragma once

#include <engine/Node.h>

#include <vector>

class RongPingZiData {
public:
    static RongPingZiData* getInstance();
    virtual ~RongPingZiData() = default;

    // 1 to 4: the background and plank pictures of this game.
    virtual int getUiStyle() const { return uiStyle_; }
    virtual void setUiStyle(int v) { uiStyle_ = v; }
    // Successful landings in this game.
    virtual int getScore() const { return score_; }
    virtual void setScore(int v) { score_ = v; }
    // The field is scrolling: the world is not stepped and throws are ignored.
    virtual bool getIsPause() const { return isPause_; }
    virtual void setIsPause(bool v) { isPause_ = v; }
    // The game is over.
    virtual bool getIsEnd() const { return isEnd_; }
    virtual void setIsEnd(bool v) { isEnd_ = v; }
    // The thrown bottle has begun to come down above the target plank (which is now solid).
    virtual bool getIsFall() const { return isFall_; }
    virtual void setIsFall(bool v) { isFall_ = v; }
    // A throw is in progress.
    virtual bool getIsStart() const { return isStart_; }
    virtual void setIsStart(bool v) { isStart_ = v; }

    // Every plank still on screen, oldest first; the last one is the target.
    std::vector<engine::WeakRef<engine::Node>>& getQiaoList() { return qiaoList_; }
    // The target plank, or null when there is none.
    engine::Node* getTargetQiao() const;
    bool isQiao(const engine::Node* node) const;
    void removeQiao(const engine::Node* node);

    // A new game: score 0, no planks, every flag false, the given look.
    void reset(int uiStyle);

private:
    int uiStyle_ = 1;
    int score_ = 0;
    bool isPause_ = false;
    bool isEnd_ = false;
    bool isFall_ = false;
    bool isStart_ = false;
    std::vector<engine::WeakRef<engine::Node>> qiaoList_;
};
