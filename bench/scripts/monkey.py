#!/usr/bin/env python3
"""Writes a long script of random play for comparing two builds byte for byte.

A seeded monkey (no back key: on the home screen it quits): taps on the game's buttons and anywhere on the view, drags through the shop,
energy and gold topped up so that battles fill up with units and
skills, and the advert events. Every step dumps the sound; every ten steps the world's own
fields; every `--every` steps the pools, the display list, the scene and the store. With
`--shots DIR` it also takes a screenshot every `--every` steps (for --offscreen runs).

    python3 bench/scripts/monkey.py --seed 7 --steps 20000 > /tmp/m7.txt
    rushfield --headless --seed 7 --script /tmp/m7.txt > /tmp/out.txt
"""
import argparse
import random

MAIN_FIELDS = (
    "fps ttt menu section menu_effect section_effect button_cfg mouse_on_button gold gold_catch "
    "score_kills screen_x screen_y screen_pivotx screen_pivoty zoom zoom_pivotx zoom_motion1 "
    "zoom_motion2 food food2 food_cien unit_max unit_max2 unit_total_1 unit_total_2 "
    "collition_multiply tree_adder mini_attack walking_on walking_tick dificulty dificulty_rd "
    "dificulty_on bg_random click_effec click_effect_x click_effect_y scroll_y scroll_yy scroll_vy "
    "scroll_ini scroll_ini2 scroll_slash mute_sound mute_music updatefix returning ireturning "
    "upload inicio mouse_down mouse_up mouse_hold mouse_x mouse_y enemy_pop_ar poring_gift_ar "
    "cursor_ar user_vel layer_count ads_cs.time_ads ads_cs.showad_on ads_cs.showre_on "
    "ads_cs.time_rew log"
)
BIG = ("unit fire coin_play motion tree boton_skill item_plus skill_jump_count skill_jump_inix "
       "skill_jump_iniy skill_jump_idx planes scene store")

# Buttons of the menus and the battle (home, shop, top bar, settings, skill bar, windows).
BUTTONS = [
    (0, 100), (0, -67), (413.25, -310), (413.25, 310), (350, 300), (155, -277), (-129, -277),
    (237, 297), (398.75, 125), (398.75, -30), (398.75, -185), (-450, 200), (-450, 100),
    (-450, 0), (82.5, -306), (172.5, -306), (262.5, -306), (352.5, -306), (0, 0),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--steps", type=int, default=20000)
    ap.add_argument("--every", type=int, default=250)
    ap.add_argument("--shots", default="")
    ap.add_argument("--no-dumps", action="store_true",
                    help="play only (for measuring memory: dumps take memory of their own)")
    ap.add_argument("--crowd", action="store_true",
                    help="start a battle at once and heap 88 more units onto the front")
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    out = []
    step = 160
    if a.crowd:
        # The battle of the home screen's play button, then 44 a side in a heap around x 300,
        # tough enough to stand a while: slots 11 to 54 the player's, 55 to 98 the enemy's.
        out.append("200 tap 0 100")
        for k in range(88):
            kind = rnd.choice([0, 0, 1, 2, 3, 5])
            out.append(f"205 call unit_add2 {300 + (k % 10) * 4} {-255.1 + (k // 10) * 2} {kind}")
        for slot in range(55, 99):
            out.append(f"205 set unit[{slot}].team 1")
        for slot in range(11, 99):
            out.append(f"205 set unit[{slot}].hp 900")
        out.append("205 set unit_max 99")
        step = 260
    while step < a.steps:
        r = rnd.random()
        x, y = rnd.choice(BUTTONS)
        if r < 0.45:
            out.append(f"{step} tap {x} {y}")
        elif r < 0.75:
            out.append(f"{step} tap {rnd.uniform(-640, 640):.2f} {rnd.uniform(-360, 360):.2f}")
        elif r < 0.85:
            # a drag: down, a few holds, up
            x0, y0 = rnd.uniform(-400, 400), rnd.uniform(-300, 300)
            out.append(f"{step} down {x0:.2f} {y0:.2f}")
            for k in range(1, rnd.randint(2, 8)):
                out.append(f"{step + k} hold {x0:.2f} {y0 + 25 * k:.2f}")
                last = step + k
            step = last + 1
            out.append(f"{step} up {x0:.2f} {y0 + 25 * (last - step + 2):.2f}")
        elif r < 0.93:
            out.append(f"{step} set food 10")
        elif r < 0.95:
            out.append(f"{step} set gold {rnd.choice([0, 600, 5000, 30000])}")
        elif r < 0.96:
            out.append(f"{step} set unit_max {rnd.choice([10, 30, 60, 99])}")
        elif r < 0.975:
            out.append(f"{step} ad {rnd.choice(['ready', 'expire', 'reward'])}")
        else:
            out.append(f"{step} tap {x} {y}")
            out.append(f"{step + 1} tap {rnd.uniform(-500, 500):.2f} {rnd.uniform(-200, 200):.2f}")
            step += 1
        step += rnd.choice([1, 2, 3, 5, 8, 13, 21, 34, 55])
    for s in range(1, a.steps + 1):
        if a.no_dumps:
            continue
        out.append(f"{s} dump sound")
        if s % 10 == 0:
            out.append(f"{s} dump {MAIN_FIELDS}")
        if s % a.every == 0:
            out.append(f"{s} dump {BIG}")
            if a.shots:
                out.append(f"{s} screenshot {a.shots}/{s:06d}.png")
    out.append(f"{a.steps} dump fps")  # the run lasts to the last step
    print("\n".join(out))


if __name__ == "__main__":
    main()
