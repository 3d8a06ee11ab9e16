// The game's process-wide state, shared by every scene. It lives for the whole process, is
// never saved, and is touched only on the engine's thread.
#pragma once

#include <array>
#include <string>

extern int whichLevel;            // the level now being played (1..13)
extern bool isStartpop;           // the intro popup is up
extern bool isExitShow;           // the exit prompt is on screen
extern bool isStartedFirstTime;   // this process is the first launch ever
extern bool isViewLoadFirstTime;  // an entry interstitial is due
extern int cntAds;                // completions that reached the interstitial rule
extern float viewScaleY;          // the last banner scale read from the settings store
extern int i5_Width;              // horizontal inset of the corner buttons
extern std::string strVocalLang;  // speech language, passed with every spoken text
extern std::array<std::string, 20> strStarpopupVocal;  // intro text per level number

// Puts every variable back to its value at process start (a new launch of the game).
void resetGameState();
