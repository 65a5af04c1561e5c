// ToviData: what crosses screens during one run (coins, care-step choices, captured
// faces, banner and reward-video flags). Plain values; storage is ToviLocalManager's job.
// The open lock is a weak handle: it reads null once its node is gone.
#pragma once

#include <engine/Node.h>
#include <engine/RenderTexture.h>

class ToviData {
public:
    static ToviData* getInstance();
    virtual ~ToviData() = default;

    virtual bool getFirstHome() const { return firstHome_; }
    virtual void setFirstHome(bool v) { firstHome_ = v; }
    virtual bool getIsCommon() const { return isCommon_; }
    virtual void setIsCommon(bool v) { isCommon_ = v; }
    virtual int getCoinNum() const { return coinNum_; }
    virtual void setCoinNum(int v) { coinNum_ = v; }
    // Every change of the balance goes through here: it saturates within 0 and the largest int,
    // so a win at the top or a price above the balance never wraps it round.
    void changeCoinNum(int delta) {
        setCoinNum(boundedCoinNum(static_cast<long long>(getCoinNum()) + delta));
    }
    // The balance nearest to `coins` that lies within 0 and the largest int.
    static int boundedCoinNum(long long coins);
    // The game data holds one reference to each captured face; a new capture releases the old.
    virtual engine::RenderTexture* getSaveFace() const { return saveFace_.get(); }
    virtual void setSaveFace(engine::RenderTexture* v) { saveFace_ = v; }
    virtual engine::RenderTexture* getSaveMaoFace() const { return saveMaoFace_.get(); }
    virtual void setSaveMaoFace(engine::RenderTexture* v) { saveMaoFace_ = v; }
    virtual int getRoleXiangFa() const { return roleXiangFa_; }
    virtual void setRoleXiangFa(int v) { roleXiangFa_ = v; }
    virtual int getYaChi() const { return yaChi_; }
    virtual void setYaChi(int v) { yaChi_ = v; }
    virtual int getTieTu() const { return tieTu_; }
    virtual void setTieTu(int v) { tieTu_ = v; }
    virtual int getYanSe() const { return yanSe_; }
    virtual void setYanSe(int v) { yanSe_ = v; }
    virtual bool getBannerVisible() const { return bannerVisible_; }
    virtual void setBannerVisible(bool v) { bannerVisible_ = v; }
    virtual int getRewardVideoStepNum() const { return rewardVideoStepNum_; }
    virtual void setRewardVideoStepNum(int v) { rewardVideoStepNum_ = v; }
    virtual engine::Node* getOpenLock() const { return openLock_.get(); }
    virtual void setOpenLock(engine::Node* v) { openLock_ = v; }
    virtual bool getRewardVideoSuccess() const { return rewardVideoSuccess_; }
    virtual void setRewardVideoSuccess(bool v) { rewardVideoSuccess_ = v; }

    // Back to the values of a fresh start (a new run of the program).
    void reset() { *this = ToviData(); }

private:
    bool firstHome_ = false;
    bool isCommon_ = false;
    int coinNum_ = 0;
    engine::RefPtr<engine::RenderTexture> saveFace_;
    engine::RefPtr<engine::RenderTexture> saveMaoFace_;
    int roleXiangFa_ = 0;
    int yaChi_ = 1;
    int tieTu_ = 1;
    int yanSe_ = 1;
    bool bannerVisible_ = false;
    int rewardVideoStepNum_ = 0;
    engine::WeakRef<engine::Node> openLock_;
    bool rewardVideoSuccess_ = false;
};
