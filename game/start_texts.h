#pragma once
// The texts of the start-up pages. Lines are broken by hand: interface text breaks at '\n' only.
// The protocol texts carry "@Pararm1" (the company) and "@Pararm2" (the contact), which the start
// screen fills in from the platform information; a build without a contact loses the contact's line,
// so it stands on a line of its own.
namespace capy::start_texts {

// The health advice every online game in China shows before play.
inline constexpr const char* kAdviceTitle = "健康游戏忠告";
inline constexpr const char* kAdvice =
    "抵制不良游戏，拒绝盗版游戏。\n"
    "注意自我保护，谨防受骗上当。\n"
    "适度游戏益脑，沉迷游戏伤身。\n"
    "合理安排时间，享受健康生活。";

inline constexpr const char* kProtocolTitle = "用户协议与隐私政策";
inline constexpr const char* kProtocol =
    "欢迎来到 Capy Club！在你开始游戏前，请仔细\n"
    "阅读《用户协议》与《隐私政策》：\n"
    "\n"
    "· 我们只收集运行游戏所必需的信息：设备型号、\n"
    "  系统版本与游戏进度，用于保存存档和保障安全；\n"
    "· 广告与统计服务会读取设备标识，用于展示广告\n"
    "  和统计效果，不会用于识别你的身份；\n"
    "· 未经你的同意，我们不会向第三方提供你的个人\n"
    "  信息；你可以随时查看隐私政策或注销账号。\n"
    "\n"
    "本游戏由 @Pararm1 提供服务。\n"
    "如有疑问，请联系客服 QQ：@Pararm2\n"
    "\n"
    "点击“同意”即表示你已阅读并同意上述条款。";

// What each store adds above the common protocol: its own account, payment and advert services.
inline constexpr const char* kStoreProtocolLead[] = {
    "",
    "本游戏通过 OPPO 软件商店发行，OPPO 帐号、\n支付与广告服务适用 OPPO 的相关协议。\n\n",
    "本游戏通过 vivo 应用商店发行，vivo 帐号、\n支付与广告服务适用 vivo 的相关协议。\n\n",
    "本游戏通过华为应用市场发行，华为帐号、\n支付与广告服务适用华为的相关协议。\n\n",
    "本游戏通过 Ohayoo 发行，帐号与广告服务\n适用 Ohayoo 的相关协议。\n\n",
    "本游戏通过小米应用商店发行，小米帐号、\n支付与广告服务适用小米的相关协议。\n\n",
};

inline constexpr const char* kHuaweiLoginTitle = "登录失败";
inline constexpr const char* kHuaweiLogin = "需要登录华为帐号才能进入游戏\n请检查网络后重新登录";
inline constexpr const char* kLoading = "正在进入游戏…";

// The privacy window of the advice panels ("COMPANY" becomes the company of the configuration).
inline constexpr const char* kPrivacyTitle = "隐私政策";
inline constexpr const char* kPrivacy =
    "COMPANY 非常重视你的隐私。我们只收集运行\n"
    "游戏所必需的信息，用于保存进度与保障安全；\n"
    "广告服务会读取设备标识，用于展示广告。\n"
    "未经你的同意，我们不会向第三方提供你的\n"
    "个人信息。";

}  // namespace capy::start_texts
