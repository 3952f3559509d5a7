/*
 * Holds the vocabulary of outgoing host commands as compile-time constants. The integers select an
 * audio command and are turned into method names by a lookup table in ClientIdeSystem.cpp, while
 * the strings are themselves the method names. Some strings also steer the routing there: the
 * video and shortcut names decide whether a callback is kept and in which slot.
 */
#pragma once
// The host commands' names and the audio command codes: the whole vocabulary the game speaks to
// the publisher's host application.
namespace game {

struct ClientIde {
  // Each code is an index into kAudioMethods, so a change here needs the same change in that
  // table. SetMusic, for example, is 3 and goes out as "OpenMusic".
  static constexpr int PlayMusic = 1;
  static constexpr int PlaySound = 2;
  static constexpr int SetMusic = 3;
  static constexpr int SetSound = 4;
  static constexpr int StopMusic = 5;
  static constexpr int StopSound = 6;
  static constexpr int PauseMusic = 7;
  static constexpr int PauseSound = 8;

  static constexpr const char* Img = "CustomizeImg";
  static constexpr const char* Interstitial = "ADInterstitial";
  static constexpr const char* Video = "ADShowVideo";
  static constexpr const char* NativeNt = "ADShowNativeNt";
  static constexpr const char* Native = "ADShowNative";
  static constexpr const char* iconNative = "showIconNavtive";
  static constexpr const char* HideNative = "ADHideNative";
  static constexpr const char* Quit = "ADShowQuit";
  static constexpr const char* MoreExciting = "ADShowMoreExciting";
  static constexpr const char* Yscl = "YinSiZhengCe";
  static constexpr const char* YsclVal = "YinSiZhengCeVal";
  static constexpr const char* Alert = "ADShowAlert";
  static constexpr const char* Toast = "ADShowTost";
  // The Test names must stay "Test" plus the plain name, because ClientIdeSystem::Named builds
  // them that way when its test flag is true.
  static constexpr const char* TestNative = "TestADShowNative";
  static constexpr const char* TestInterstitial = "TestADInterstitial";
  static constexpr const char* TestVideo = "TestADShowVideo";
  static constexpr const char* Ready = "onReady";
  static constexpr const char* ChannelInfo = "onChannelInfo";
  static constexpr const char* Logout = "onLogout";
  static constexpr const char* ABPath = "onAbPath";
  static constexpr const char* ReqOperate = "onReqOperate";
  static constexpr const char* onSideBar = "onShowSideCardView";
  static constexpr const char* onInit = "onInit";
  static constexpr const char* EnterGame = "onEnterGame";
  static constexpr const char* vibShort = "onVibrateShort";
  static constexpr const char* vibLong = "onVibrateLong";
  static constexpr const char* hasShortcut = "onHasShortcutInstalled";
  static constexpr const char* installShortcut = "onInstallShortcut";
  static constexpr const char* isShortcut = "isStartupByShortcut";
};

}  // namespace game
