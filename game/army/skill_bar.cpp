/*
 * Defines five menu_botonskill functions with empty bodies; they share no state and need no call
 * order.
 */
#include "game/army/army.h"

#include "game/core/world.h"

namespace rf {

void menu_botonskill_upload(Main&) {}

void menu_botonskill_click(Main&) {}

void menu_botonskill_time(Main&) {}

void menu_botonskill_draw(Main&) {}

void menu_botonskill_run(Main&) {}

}  // namespace rf
