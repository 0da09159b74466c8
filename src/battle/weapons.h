#pragma once
// The seven weapons, the three specials, and the shot slots' flight.

void FireWeapon(int player);
// The Special action: the preparation, then BlasterFinish or UseSpecial.
void SpecialAction(int player);
void UseSpecial(int player);
void UpdateShot(int kind, int player, int slot);
void CheckShotBounds(int player, int slot);
