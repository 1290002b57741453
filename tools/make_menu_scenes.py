#!/usr/bin/env python3
"""Writes the menu scenes content/scenes/index.json, MainLevel.json (the map of 82 level
buttons, named "Level1" ... "Level82" in LoadLevel's order) and Selection.json (the character
shop), the piece content/pieces/InLevelMenus.json, and the templates of the replay's badge and
notice ("Replay Badge", "Replay Notice"). Run it again after changing a layout;
the results are committed."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
LEVELS = 82
COLUMNS = 14
HEROES = [("Tarvik", 0), ("Pemla", 300), ("Dogro", 500)]
INK = "#2b2340"
CREAM = "#fff4d6"


def frame(size, anchor=(0.5, 0.5), pivot=None):
    f = {"anchor_min": list(anchor), "anchor_max": list(anchor), "size": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return {"type": "UiFrame", "fields": f}


FILL = {"type": "UiFrame", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}}


def picture(sprite=None, color=None, catches=True, aspect=False):
    f = {}
    if sprite:
        f["sprite"] = sprite
    if color:
        f["color"] = color
    if not catches:
        f["catches_pointer"] = False
    if aspect:
        f["preserve_aspect"] = True
    return {"type": "UiPicture", "fields": f}


def label(name, text, size, font=40, color=INK, position=None, bold=True, wrap=True):
    fields = {"text": text, "font_size": font, "color": color, "bold": bold}
    if not wrap:
        fields["wrap"] = False
    o = {"name": name, "components": [frame(size) if size else FILL, {"type": "TextLabel", "fields": fields}]}
    if position:
        o["position"] = list(position)
    return o


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, position, size, sprite, calls, text=None, anchor=(0.5, 0.5), pivot=None, font=44, children=None, main=False, shortcuts=None):
    """`main`: the screen's main action, where the keyboard and pad focus starts. `shortcuts`: keys
    and pad buttons ("key:p", "pad:start") that press it whenever a pointer could."""
    fields = {"on_click": calls}
    if main:
        fields["focus_priority"] = 1
    if shortcuts:
        fields["shortcuts"] = list(shortcuts)
    o = {"name": name, "position": list(position),
         "components": [frame(size, anchor, pivot), picture(sprite), {"type": "PushButton", "fields": fields}]}
    kids = list(children or [])
    if text is not None:
        kids.insert(0, label("Text", text, None, font, "#ffffff"))
    if kids:
        o["children"] = kids
    return o


def camera():
    return {"name": "Main Camera", "components": [
        {"type": "Camera", "fields": {"size": 5.625, "background": "#2b2340"}},
        {"type": "Speaker", "fields": {"clip": "music", "loop": True, "volume": 0.6}}]}


def coin_panel(name="Coins"):
    return {"name": name, "position": [-30, -30],
            "components": [frame((260, 80), (1, 1), (1, 1)), picture("art/ui/coin_panel.svg", catches=False),
                           {"type": "CoinSystem", "fields": {"coinsUI": "./Amount"}}],
            "children": [{"name": "Amount", "position": [30, 0], "components": [
                frame((170, 70)), {"type": "TextLabel", "fields": {"text": "", "font_size": 44, "bold": True, "color": CREAM}}]}]}


# The clouds of each background, drawn on their own so they can drift: their centres on the
# background's 2000x1125 picture and their sizes against art/cloud.svg. Larger ones are nearer,
# so they drift faster; all let a little of the sky through, as they did on the picture.
CLOUDS = {
    "art/menu_background.svg": [(260, 170, 1.0), (1720, 140, 1.095), (1450, 330, 0.62), (560, 360, 0.571)],
    "art/map_background.svg": [(300, 120, 0.8), (1000, 90, 1.0), (1650, 150, 0.85)],
}


def cloud(n, x, y, size):
    return {"name": f"Cloud{n}", "position": [0, 0], "components": [
        frame((round(280 * size * 0.96, 1), round(140 * size * 0.96, 1)), (round(x / 2000, 4), round(1 - y / 1125, 4))),
        picture("art/cloud.svg", color=[1, 1, 1, 0.93], catches=False), {"type": "UiDrift", "fields": {"speed": round(14 * size, 1)}}]}


def background(sprite):
    clouds = [cloud(n, *c) for n, c in enumerate(CLOUDS.get(sprite, []), 1)]
    return {"name": "Background", "components": [FILL, picture(sprite, catches=False)], "children": clouds}


def canvas(children, order=0, name="Canvas", active=True):
    o = {"name": name, "components": [{"type": "UiLayer", "fields": {"reference_size": [1920, 1080], "match": 0.5, "order": order}}],
         "children": children}
    if not active:
        o["active"] = False
    return o


def services():
    """The reminder (rescheduled for every scene) and the analytics front."""
    return {"name": "Services", "components": [{"type": "mobilenotifs"}, {"type": "AnalyticsIntegration"}]}


def ads_objects():
    """The ads front and the "Reward" object that an ad watched outside the levels pays through."""
    return [{"name": "Ads", "components": [{"type": "AdNetworkAds"}, {"type": "AdManager"}]},
            {"name": "Reward", "components": [{"type": "NEWReward"}]}]


def ad_button(position=(-30, -125), corner=(1, 1)):
    """Watch a rewarded ad for 20 laddoos: by default under the coin panel, top right."""
    return button("FreeLaddoos", position, (260, 90), "art/ui/button_blue.svg",
                  [call("/Reward", "NEWReward", "SetType", "20Laddoos"), call("/Ads", "AdManager", "ShowAd")],
                  anchor=corner, pivot=corner,
                  children=[{"name": "Icon", "position": [-80, 0], "components": [frame((64, 57)), picture("art/ui/icon_ad.svg", catches=False)]},
                            label("Text", "+20", (140, 70), 44, "#ffffff", (30, 0))])


def focus_hint(position=(0, -505)):
    """How the keys or the pad move through the screen's buttons; nothing for a mouse or a finger."""
    # Narrow enough to stand clear of the corner buttons on a 16:10 screen.
    o = label("FocusHint", "", (1200, 60), 36, INK, position, bold=False)
    o["components"].append({"type": "DevicePrompt", "fields": {
        "pointer": "", "keyboard": "Arrow keys or Tab: choose    Enter: press    Esc: leave",
        "gamepad": "D-pad: choose    A: press    B: leave"}})
    return o


def pop_in():
    """A window that pops in each time it is shown, on unscaled time (it opens over a paused game)."""
    return {"type": "MotionPlayer", "fields": {"play_on_enable": True, "unscaled": True, "reducible": True, "motion": {
        "initial": "show", "states": {"show": {"length": 0.22, "tracks": [
            {"target": ".", "property": "scale", "keys": [[0, 0.8], [0.15, 1.04], [0.22, 1]]}]}}}}}


def write(relative, data):
    (ROOT / "content" / relative).write_text(json.dumps(data, indent=1) + "\n")


def level_button(n):
    col, row = (n - 1) % COLUMNS, (n - 1) // COLUMNS
    x = (col - (COLUMNS - 1) / 2) * 124
    y = 330 - row * 140
    # A tap on a locked level shakes it and thuds, so the player sees the tap was heard.
    shake = [[0, [x, y]], [0.05, [x + 12, y]], [0.1, [x - 10, y]], [0.15, [x + 7, y]], [0.2, [x - 3, y]], [0.25, [x, y]]]
    return {"name": f"Level{n}", "position": [x, y], "components": [
        frame((108, 108)), picture("art/ui/level_button_locked.svg"),
        # The locked picture says "locked" by itself; no extra dimming.
        {"type": "PushButton", "fields": {"disabled_color": [1, 1, 1, 1], "on_click": [call(".", "OnClickLevel", "OnClicklvl")],
                                          "on_refused": [call("/LockedSound", "PlaySound", "Play"), call(".", "MotionPlayer", "Play", "shake")]}},
        {"type": "MotionPlayer", "fields": {"play_on_start": False, "reducible": True, "motion": {"states": {
            "shake": {"length": 0.25, "tracks": [{"target": ".", "property": "position", "keys": shake}]}}}}},
        {"type": "OnClickLevel", "fields": {"textLevel": "./Number", "imgLock": "./Lock", "rating": "./Stars"}}],
        "children": [
            label("Number", str(n), (100, 70), 44, CREAM, (0, 8)),
            {"name": "Lock", "position": [0, 6], "components": [frame((54, 63)), picture("art/ui/lock.svg", catches=False)]},
            {"name": "Stars", "position": [0, -52], "components": [frame((96, 32)), picture("art/ui/stars_0.svg", catches=False)]}]}


def main_level():
    buttons = [level_button(n) for n in range(1, LEVELS + 1)]
    children = [background("art/map_background.svg"),
                label("Title", "Choose a level", (900, 100), 64, INK, (0, 470)),
                button("Back", (40, -30), (100, 100), "art/ui/icon_back.svg", [call(".", "OnClickLevel", "Back")],
                       anchor=(0, 1), pivot=(0, 1)),
                # Bottom right, clear of the grid of levels.
                coin_panel(), ad_button((-30, 30), (1, 0)), focus_hint()] + buttons
    # Back carries its own OnClickLevel with no level: its Back() opens the menu.
    children[2]["components"].append({"type": "OnClickLevel"})
    write("scenes/MainLevel.json", {"objects": [
        camera(), {"include": "SoundPlayer"}, services(), *ads_objects(), canvas(children),
        {"name": "LockedSound", "components": [{"type": "Speaker", "fields": {"clip": "locked", "volume": 0.8}},
                                               {"type": "PlaySound", "fields": {"audio": ".", "on_show": False}}]},
        {"name": "Map", "components": [{"type": "LoadLevel", "fields": {
            "LevelBtn": [f"Canvas/Level{n}" for n in range(1, LEVELS + 1)],
            "imgIsEnabledOrNo": ["art/ui/level_button_locked.svg", "art/ui/level_button.svg"],
            "Rating": ["art/ui/stars_1.svg", "art/ui/stars_2.svg", "art/ui/stars_3.svg"]}}]}]})


def index():
    menu_calls = lambda m: [call("Menu", "MenuClick", m)]
    # The settings logic lives on the always-shown "Menu" object, not on the hidden panel, so its
    # first-run repair ("SOUND" and "MUSIC" to "ON") happens when the menu opens: a new player
    # hears the game without having to open the settings first.
    # Two columns: what each row sets on the left, its switch or its volume steps on the right.
    def row_label(name, text, y):
        o = label(name, text, (480, 80), 44, INK, (-200, y))
        o["components"][1]["fields"]["align"] = "left"
        return o

    def switch(name, y, method):
        return button(name, (250, y), (160, 80), "art/ui/toggle_off.svg", [call("Menu", "DesktopSettings", method)])

    def volume(name, y, softer, louder):
        return [button(name + "Softer", (130, y), (90, 80), "art/ui/button_blue.svg", [call("Menu", "DesktopSettings", softer)], "-", font=56),
                label(name, "100%", (140, 80), 44, INK, (250, y)),
                button(name + "Louder", (370, y), (90, 80), "art/ui/button_blue.svg", [call("Menu", "DesktopSettings", louder)], "+", font=56)]

    settings = {"name": "Settings", "active": False, "components": [FILL, picture(color=[0, 0, 0, 0.5])],
                "children": [{"name": "Window", "components": [frame((1000, 880)), picture("art/ui/window.svg")], "children": [
                    label("Title", "Settings", (600, 90), 60, INK, (0, 360)),
                    row_label("SoundLabel", "Sound", 255),
                    button("Sound", (250, 255), (100, 100), "art/ui/icon_sound_on.svg", [call("Menu", "SettingsActions", "Sound")], main=True),
                    row_label("MusicLabel", "Music", 165),
                    button("Music", (250, 165), (100, 100), "art/ui/icon_sound_on.svg", [call("Menu", "SettingsActions", "Music")]),
                    row_label("EffectsVolumeLabel", "Effects volume", 75),
                    *volume("EffectsVolume", 75, "SfxSofter", "SfxLouder"),
                    row_label("MusicVolumeLabel", "Music volume", -15),
                    *volume("MusicVolume", -15, "MusicSofter", "MusicLouder"),
                    row_label("FullscreenLabel", "Fullscreen", -105),
                    switch("Fullscreen", -105, "Fullscreen"),
                    row_label("ReducedMotionLabel", "Reduced motion", -195),
                    switch("ReducedMotion", -195, "ReducedMotion"),
                    row_label("AimGuideLabel", "Aim guide", -285),
                    switch("AimGuide", -285, "AimGuide"),
                    button("Close", (440, 380), (80, 80), "art/ui/close.svg", menu_calls("settingsPanelHide"))]}]}
    children = [background("art/menu_background.svg"),
                label("Title", "Quivorn", (1000, 180), 120, INK, (0, 360)),
                button("Play", (0, 120), (420, 150), "art/ui/button_green.svg", menu_calls("Playgame"), "Play", font=64, main=True),
                button("Continue", (0, -60), (420, 130), "art/ui/button_blue.svg", [call(".", "SetSceneName", "onclick")], "Continue", font=54),
                button("Hero", (-600, -40), (300, 300), "art/ui/portrait_tarvik.svg", menu_calls("SelectCharacter"),
                       children=[label("Caption", "Heroes", (300, 70), 48, CREAM, (0, -190))]),
                button("SettingsButton", (-40, 40), (120, 120), "art/ui/icon_settings.svg", menu_calls("settingsPanel"),
                       anchor=(1, 0), pivot=(1, 0)),
                button("Quit", (0, -230), (320, 110), "art/ui/button_red.svg", menu_calls("Exitgame"), "Quit", font=50),
                coin_panel(), focus_hint(), settings]
    children[3]["components"].append({"type": "SetSceneName", "fields": {"Addlevelnumber": -1, "onclicklevel": None}})
    write("scenes/index.json", {"objects": [
        camera(), {"include": "SoundPlayer"}, services(),
        {"name": "BackKey", "components": [{"type": "DontDestroy"}]},
        canvas(children),
        {"name": "Menu", "components": [{"type": "MenuClick", "fields": {
            "settingsScreen": "Canvas/Settings", "selectYourChar": "Canvas/Hero",
            "selectedImages": [f"art/ui/portrait_{h.lower()}.svg" for h, _ in HEROES]}},
            {"type": "SettingsActions", "fields": {
                "musicAction": "Canvas/Settings/Window/Music", "SoundAction": "Canvas/Settings/Window/Sound",
                "on": "art/ui/icon_sound_on.svg", "off": "art/ui/icon_sound_off.svg"}},
            {"type": "DesktopSettings", "fields": {
                "fullscreenToggle": "Canvas/Settings/Window/Fullscreen", "reducedMotionToggle": "Canvas/Settings/Window/ReducedMotion",
                "aimGuideToggle": "Canvas/Settings/Window/AimGuide", "sfxVolumeText": "Canvas/Settings/Window/EffectsVolume",
                "musicVolumeText": "Canvas/Settings/Window/MusicVolume", "on": "art/ui/toggle_on.svg", "off": "art/ui/toggle_off.svg"}}]}]})


def hero_card(hero, x):
    return {"name": hero, "position": [x, 20], "components": [frame((440, 600)), picture("art/ui/window.svg", catches=False)],
            "children": [
                {"name": "Portrait", "position": [0, 90], "components": [frame((280, 280)),
                                                                        picture(f"art/ui/portrait_{hero.lower()}.svg", catches=False)]},
                label("Name", hero, (360, 80), 56, INK, (0, -100)),
                button("Button", (0, -210), (300, 110), "art/ui/button_green.svg",
                       [call("Canvas/Shop", "NewCharacterSletionScript", "Onclick", hero)],
                       children=[label("State", "", (250, 80), 44, "#ffffff", (-20, 0), wrap=False),
                                 {"name": "Laddoo", "position": [95, 0], "components": [frame((64, 64)),
                                                                                       picture("art/ui/laddoo.svg", catches=False)]}])]}


def panel(name, children, extra_components=()):
    return {"name": name, "active": False, "components": [FILL, picture(color=[0, 0, 0, 0.55])] + list(extra_components),
            "children": [{"name": "Window", "components": [frame((820, 520)), picture("art/ui/window.svg"), pop_in()], "children": children}]}


def selection():
    confirm = panel("Confirm", [
        label("Question", "", (680, 200), 48, INK, (0, 80)),
        button("Buy", (-170, -150), (280, 110), "art/ui/button_green.svg",
               [call("Canvas/Confirm", "Buyconfirmation", "onbuy"), call("Canvas/Shop", "menuclicksoind", "onbuy")], "Buy", font=50),
        button("Cancel", (170, -150), (280, 110), "art/ui/button_red.svg", [call("Canvas/Confirm", "PanelToggle", "Hide")], "Cancel", font=50)],
        [{"type": "Buyconfirmation", "fields": {"infotext": "./Window/Question", "characterSletionScript": "Canvas/Shop"}},
         {"type": "PanelToggle"}])
    not_enough = panel("NotEnough", [
        label("Message", "Not enough laddoos for this hero yet. Win levels to earn more!", (680, 200), 48, INK, (0, 80)),
        button("Close", (0, -150), (280, 110), "art/ui/button_blue.svg", [call("Canvas/NotEnough", "PanelToggle", "Hide")], "OK", font=50)],
        [{"type": "PanelToggle"}])
    shop = {"name": "Shop", "components": [
        {"type": "NewCharacterSletionScript", "fields": {
            "CoinSystem": "Canvas/Coins",
            "_cards": [{"Card": f"Canvas/{h}", "price": p} for h, p in HEROES],
            "RTPpannel": "Canvas/Confirm", "NECpannel": "Canvas/NotEnough", "shortfall_text": "Canvas/NotEnough/Window/Message"}},
        {"type": "menuclicksoind"}]}
    back = button("Back", (40, -30), (100, 100), "art/ui/icon_back.svg", [call(".", "OnClickLevel", "Back")], anchor=(0, 1), pivot=(0, 1))
    back["components"].append({"type": "OnClickLevel"})
    children = [background("art/menu_background.svg"), label("Title", "Choose your hero", (1000, 110), 72, INK, (0, 440)),
                back, coin_panel(), ad_button(), shop, focus_hint()] + [hero_card(h, x) for (h, _), x in zip(HEROES, (-520, 0, 520))] + [confirm, not_enough]
    write("scenes/Selection.json", {"objects": [camera(), {"include": "SoundPlayer"}, services(), *ads_objects(), canvas(children)]})


def in_level_menus():
    pause_keys = ["key:p", "pad:start"]
    pause = button("Pause", (-300, -30), (100, 100), "art/ui/icon_pause.svg", [call("InLevelMenus/Pause", "ShopController", "onclickbutton123")],
                   anchor=(1, 1), pivot=(1, 1), shortcuts=pause_keys)
    pause["components"].append({"type": "ShopController", "fields": {"shopCanvas": "ShopOverlay"}})
    # The pause window's switches: the same settings logic as the menu's, on the always-shown
    # pause button so it knows the switches from the level's start.
    pause["components"].append({"type": "SettingsActions", "fields": {
        "musicAction": "ShopOverlay/Window/Music", "SoundAction": "ShopOverlay/Window/Sound",
        "on": "art/ui/icon_sound_on.svg", "off": "art/ui/icon_sound_off.svg"}})
    # Leaving the paused level lets time run again first, or the next scene would stand still.
    close = call("InLevelMenus/Pause", "ShopController", "CloseShop")
    # The rows hang from the window's top edge and the solution's button sits on its bottom edge,
    # so the window is only as tall as what it shows: SolutionOffer makes it taller by the
    # button's row when it offers the button, and the rows above stay where they are.
    def from_top(o):
        o["components"][0]["fields"].update({"anchor_min": [0.5, 1], "anchor_max": [0.5, 1]})
        return o

    solution_row = 130
    overlay = canvas([
        {"name": "Veil", "components": [FILL, picture(color=[0, 0, 0, 0.6])]},
        {"name": "Window", "components": [frame((820, 610)), picture("art/ui/window.svg"), pop_in(),
                                           {"type": "SolutionOffer", "fields": {"button": "./ShowSolution", "grow": solution_row}}],
         "children": [
            from_top(label("Title", "Paused", (600, 100), 72, INK, (0, -90))),
            from_top(button("Resume", (0, -220), (360, 116), "art/ui/button_green.svg", [close], "Resume", font=54, main=True,
                            shortcuts=pause_keys)),
            # Near enough the middle that the arrow down from Resume comes here, not to the row under it.
            from_top(button("Retry", (-125, -360), (230, 110), "art/ui/button_blue.svg", [close, call(".", "SceneButton", "Retry")], "Retry",
                            font=50)),
            from_top(button("Map", (125, -360), (230, 110), "art/ui/button_blue.svg", [close, call(".", "OnClickLevel", "Exit")], "Map",
                            font=50)),
            from_top(label("SoundLabel", "Sound", (180, 60), 40, INK, (-250, -495))),
            from_top(button("Sound", (-110, -495), (96, 96), "art/ui/icon_sound_on.svg", [call("InLevelMenus/Pause", "SettingsActions", "Sound")])),
            from_top(label("MusicLabel", "Music", (180, 60), 40, INK, (110, -495))),
            from_top(button("Music", (250, -495), (96, 96), "art/ui/icon_sound_on.svg", [call("InLevelMenus/Pause", "SettingsActions", "Music")])),
            # Offered by SolutionOffer once the level has beaten the player twice; the level stays
            # paused behind the solution and goes on where it was.
            button("ShowSolution", (0, 115), (440, 100), "art/ui/button_green.svg", [call(".", "ReplayButton", "Solution")],
                   "Show solution", font=46, anchor=(0.5, 0))]}],
        order=20, name="ShopOverlay", active=False)
    window_kids = overlay["children"][1]["children"]
    window_kids[2]["components"].append({"type": "SceneButton"})
    window_kids[3]["components"].append({"type": "OnClickLevel"})
    window_kids[8]["components"].append({"type": "ReplayButton"})
    window_kids[8]["active"] = False
    write("pieces/InLevelMenus.json", {
        "comment": "Included by every level: the pause button that opens the shop overlay (the level stands still until Resume), and the "
                   "in-level hero chooser, which shows the hero object named by the stored \"Player\" (\"Tarvik\", \"Pemla\" or \"Dogro\") and hides the others.",
        "objects": [
            canvas([pause], order=3, name="InLevelMenus"),
            overlay,
            {"name": "HeroChooser", "components": [{"type": "CharSlectionINGame", "fields": {"characters": [
                {"Player": f"/{h}", "PlayerName": h} for h, _ in HEROES]}}]}]})


def replay_badge():
    """The panel over a replay, in a runtime of its own drawn over the replayed level: what is
    playing, a line for the keys (or a warning), and the player's two controls."""
    # Under the level's top bar, over the sky: the levels' play lies low on the screen.
    # The hint's line may be a warning that the recording comes from another version: two lines
    # of room for it.
    panel = {"name": "Panel", "position": [0, -110],
             "components": [frame((900, 190), (0.5, 1), (0.5, 1)), picture(color=[0.08, 0.06, 0.16, 0.86])],
             "children": [
                 label("Title", "Replay", (260, 80), 46, "#ff8a5c", (-255, -42), wrap=False),  # "Solution" too
                 label("Hint", "Enter: skip to the end    Esc: stop", (860, 70), 26, CREAM, (0, 52), bold=False),
                 button("Skip", (50, -42), (280, 80), "art/ui/button_green.svg", [call("/Replay Badge", "ReplayControls", "Skip")],
                        "Skip to end", font=36, main=True, shortcuts=["key:space", "pad:a"]),
                 button("Stop", (285, -42), (170, 80), "art/ui/button_red.svg", [call("/Replay Badge", "ReplayControls", "Stop")],
                        "Stop", font=36, shortcuts=["key:escape", "pad:b", "pad:back"])]}
    root = canvas([panel], order=40, name="Replay Badge")
    root["components"].append({"type": "ReplayControls"})
    write("templates/Replay Badge.json", {"objects": [root]})


def replay_notice():
    """One line over the game for a replay that cannot be shown; it goes by itself."""
    box = {"name": "Box", "position": [0, -120],
           "components": [frame((1100, 96), (0.5, 1), (0.5, 1)), picture(color=[0.08, 0.06, 0.16, 0.86], catches=False)],
           "children": [label("Text", "", (1060, 80), 34, CREAM, bold=False)]}
    root = canvas([box], order=45, name="Replay Notice")
    root["components"].append({"type": "ReplayNotice", "fields": {"seconds": 4}})
    write("templates/Replay Notice.json", {"objects": [root]})


if __name__ == "__main__":
    main_level()
    index()
    selection()
    in_level_menus()
    replay_badge()
    replay_notice()
