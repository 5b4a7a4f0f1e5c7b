#pragma once
// The remote-switch strategies: each asks a service once, at start, for an ad level ("GG") and
// follows it for the rest of the run; until the answer comes, or when the request fails, the level
// it starts with decides.
//
//   strategy     start  service (path, query)                                      banner  native  treasure
//   QvADLimit    1      adParamServer "/api/index/params?pkm=&canshu=&url=new&yys=yd"  GG > 1  GG > 1  GG > 2
//   RnAdLimit    0      switchServer  "/tools/QvSwitch?VRM_PKG=&Changle="              GG > 0  GG > 0  GG > 0
//   TbAdLimit    0      adParamServer (as QvADLimit)                                   GG > 1  GG > 1  GG > 0
//
// The package and channel parameters (VRM_PKG, Changle) come from the first AdParam and go into the
// query as they stand. The ad manager makes QvADLimit for limit rule 1; no rule selects the others.
#include <string>

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "publishing/ad_limit.h"

namespace ORN::ADFrame {

// What the three share: the request at start and the reading of its answer.
class RemoteADLimit : public ADLimit {
  public:
    // The base OnInit (no location lookup), the two parameters, then the request.
    void OnInit(std::shared_ptr<const AdParamScriptObject> adParam,
                std::shared_ptr<const SelectedDatesScriptObject> selectedDates) override;
    // GET `url`; logs "请求返回: " and the answer, then takes GG and GD from it (ad_limit_answer.h).
    // A failed request logs "请求错误: " and the error, and changes nothing.
    eng::Routine MyHttpGet(std::string url);

  protected:
    // The strategy's own statics.
    virtual int& GGType() = 0;
    virtual int& GDValue() = 0;
    virtual std::string& Pkg() = 0;
    virtual std::string& Channel() = 0;
    // The request address for the current parameters.
    virtual std::string RequestUrl() = 0;
    // `allowed`, logging "ORN_AD_Frame Block + <what>" and the level when it is false.
    bool Allow(bool allowed, const char* blockText);
    // The ad-parameter service's address (QvADLimit, TbAdLimit).
    static std::string AdParamUrl(const std::string& pkg, const std::string& channel);
};

// The values each strategy keeps for itself (one block per strategy in the world's context), and
// its start level.
template <class Self, int kStartGGType>
class RemoteADLimitOf : public RemoteADLimit {
  public:
    static int& getGGType() { return G().getGGType; }
    static int& GD() { return G().GD; }
    static std::string& VRM_PKG() { return G().VRM_PKG; }
    static std::string& Changle() { return G().Changle; }

    // Back to the start level with no parameters (a new run, a new ad manager).
    static void Reset() { eng::World::Current().context().Reset<Globals>(); }

  protected:
    int& GGType() override { return getGGType(); }
    int& GDValue() override { return GD(); }
    std::string& Pkg() override { return VRM_PKG(); }
    std::string& Channel() override { return Changle(); }

  private:
    struct Globals {
        int getGGType = kStartGGType;
        int GD = 0;
        std::string VRM_PKG;
        std::string Changle;
    };
    static Globals& G() { return eng::World::Current().context().Get<Globals>(); }
};

class QvADLimit : public RemoteADLimitOf<QvADLimit, 1> {
  public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;

  protected:
    std::string RequestUrl() override { return AdParamUrl(VRM_PKG(), Changle()); }
};

class RnAdLimit : public RemoteADLimitOf<RnAdLimit, 0> {
  public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;

  protected:
    std::string RequestUrl() override;
};

class TbAdLimit : public RemoteADLimitOf<TbAdLimit, 0> {
  public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;

  protected:
    std::string RequestUrl() override { return AdParamUrl(VRM_PKG(), Changle()); }
};

}  // namespace ORN::ADFrame
