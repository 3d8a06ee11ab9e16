/*
 * Defines the shared variables with their starting values and lists the same values again in
 * resetGameState(), so a new variable or a changed default has to be entered in both places.
 */
#include "game/app/GameState.h"

int whichLevel = 1;
bool isStartpop = false;
bool isExitShow = false;
bool isStartedFirstTime = false;
bool isViewLoadFirstTime = false;
int cntAds = 0;
float viewScaleY = 0.0f;
int i5_Width = 0;
std::string strVocalLang;
std::array<std::string, 20> strStarpopupVocal;

void resetGameState() {
  whichLevel = 1;
  isStartpop = false;
  isExitShow = false;
  isStartedFirstTime = false;
  isViewLoadFirstTime = false;
  cntAds = 0;
  viewScaleY = 0.0f;
  i5_Width = 0;
  strVocalLang.clear();
  strStarpopupVocal.fill(std::string());
}
