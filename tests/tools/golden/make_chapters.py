#!/usr/bin/env python3
"""Writes the chapters of the golden play transcripts (tests/tools/golden/*.json).

Each chapter is the JSON form that `scenara data pack` and `scenara play` read. Run it from any
folder after changing a chapter here; then refresh the expected transcripts with
SCENARA_UPDATE_GOLDEN=1 and review the differences.
"""
import json
import os

NS = "Scenara.Player.Commands."
HERE = os.path.dirname(os.path.abspath(__file__))


def cmd(kind, id, t=0.0, **fields):
    d = {"$type": NS + kind, "id": id, "startTime": float(t)}
    for k, v in fields.items():
        d[k] = float(v) if isinstance(v, float) else v
    return d


def text(id, t, speaker, line, **kw):
    return cmd("UI.Text", id, t, speaker=speaker, text=line, **kw)


def wait(id, t, next_id):
    return cmd("UI.WaitInput", id, t, nextID=next_id)


def choice(id, t, label, next_id, condition=None, purchase=None, premium=False):
    return cmd("UI.PremiumChoice" if premium else "UI.Choice", id, t, condition=condition, nextID=next_id,
               purchaseID=purchase, text=label)


def state(id, *commands):
    return {"$type": "Scenara.Player.Chapter+CommandState", "id": id, "commands": list(commands)}


def chapter(id, *states):
    return {"$type": "Scenara.Player.Chapter", "id": id, "states": list(states)}


CHAPTERS = {
    # Typing reveal, taps during and after it, an instant line, the legacy line form, chapter end.
    "typing": chapter(
        "typing",
        state("s1",
              text("t1", 0.0, "Ann", "Hello there, my friend."),
              wait("w1", 0.1, "t2"),
              text("t2", 0.2, "Ann", "This one shows at once.", disableTyping=True),
              wait("w2", 0.3, "s2")),
        state("s2",
              cmd("Content", "c1", 0.0, speaker="Ben", text="A line in the old form."),
              cmd("UI.ChapterEnd", "end", 0.0))),
    # Auto mode: a short line and one of 100 characters (at speed 0.5 it waits max(2, 3) = 3 s; at
    # speed 1 max(1, 1) = 1 s, but only once the 2.5 s reveal has finished), then the end.
    "auto": chapter(
        "auto",
        state("s1",
              text("t1", 0.0, "Ann", "Short."),
              wait("w1", 0.0, "t2"),
              text("t2", 0.1, "Ann", "A line of exactly one hundred characters, for which auto mode at its default speed waits 3 seconds!!"),
              wait("w2", 0.1, "s2")),
        state("s2", cmd("UI.ChapterEnd", "end", 0.0))),
    # Choices: one hidden by a false condition, a refused confirmation, a pick while the host has
    # paused play (and a second pick that must not be confirmed again), and a choice that jumps
    # inside its own state.
    "choices": chapter(
        "choices",
        state("s1",
              text("t1", 0.0, "Ann", "Where to?"),
              choice("c1", 0.0, "The forest", "forest"),
              choice("c2", 0.0, "The secret door", "secret", condition="hasKey == 1"),
              choice("c3", 0.0, "The river", "river", premium=True, purchase="gems_river")),
        state("forest", text("f1", 0.0, "Ann", "Trees everywhere."), wait("fw", 0.0, "river")),
        state("secret", text("x1", 0.0, "Ann", "You should not be here."), cmd("UI.ChapterEnd", "xend", 0.0)),
        state("river",
              text("r1", 0.0, "Ann", "Cross or look back?"),
              choice("rc1", 0.0, "Look back", "look"),
              choice("rc2", 0.0, "Cross", "cross"),
              # The choices' own segment ends here: the lines behind it are reached only by a pick.
              wait("rw", 0.0, ""),
              text("look", 0.1, "Ann", "Nothing behind."),
              wait("lw", 0.1, "cross"),
              text("cross", 0.2, "Ann", "Across we go."),
              wait("cw", 0.2, "done")),
        state("done", cmd("UI.ChapterEnd", "end", 0.0))),
    # A message popup in a segment that an earlier command stretched beyond the popup's time (so
    # the segment behind it starts later than the popup), then a yes/no popup.
    "popups": chapter(
        "popups",
        state("s1",
              text("t1", 0.0, "Ann", "Listen."),
              cmd("UI.HideText", "h1", 1.5),
              cmd("UI.Popup", "p1", 0.5, title="Notice", text="The bridge is out."),
              text("t2", 1.5, "Ann", "So we take the ferry."),
              wait("w2", 1.5, "s2")),
        state("s2",
              cmd("UI.PopupYesNo", "q1", 0.0, title="Ferry", text="Pay the ferryman?", nextYesID="yes", nextNoID="no")),
        state("yes", text("y1", 0.0, "Ann", "Paid."), cmd("UI.ChapterEnd", "yend", 0.0)),
        state("no", text("n1", 0.0, "Ann", "We swim."), cmd("UI.EpisodeEnd", "nend", 0.0))),
    # The close button hides the box and pauses; a tap or Escape only brings it back.
    "closebox": chapter(
        "closebox",
        state("s1",
              text("t1", 0.0, "Ann", "Look at the view."),
              wait("w1", 0.0, "t2"),
              text("t2", 0.1, "Ann", "Lovely."),
              wait("w2", 0.1, "s2")),
        state("s2", cmd("UI.ChapterEnd", "end", 0.0))),
    # A jump to another chapter.
    "jump": chapter(
        "jump",
        state("s1", text("t1", 0.0, "Ann", "On to the next chapter."), wait("w1", 0.0, "s2")),
        state("s2", cmd("UI.JumpToChapter", "j1", 0.0, chapterId="chapter-2"))),
    # Variables: a line naming a variable is shown again when the variable changes; a condition
    # and an expression choose the way on.
    "variables": chapter(
        "variables",
        state("s1",
              cmd("Expression", "e1", 0.0, expression="visits = 1"),
              text("t1", 0.0, "<variable guide/>", "Welcome, <variable name/>!"),
              wait("w1", 0.0, "s2")),
        state("s2",
              cmd("Condition", "c1", 0.0, condition="name == \"Ann\"", nextID="known", elseID="stranger")),
        state("known", text("k1", 0.0, "Guide", "Good to see you again, <variable name/>."),
              cmd("UI.EpisodeEnd", "kend", 0.0)),
        state("stranger", text("u1", 0.0, "Guide", "Who are you?"), cmd("UI.ChapterEnd", "uend", 0.0))),
    # Count quick-time event: three presses within two seconds.
    "count": chapter(
        "count",
        state("s1",
              text("t1", 0.0, "Ann", "Hold the door!", disableTyping=True),
              cmd("QTE.Count", "q1", 0.0, count=3, time=2.0, nextID="held", failID="lost")),
        state("held", text("h1", 0.0, "Ann", "Held it."), cmd("UI.ChapterEnd", "hend", 0.0)),
        state("lost", text("l1", 0.0, "Ann", "Too slow."), cmd("UI.ChapterEnd", "lend", 0.0))),
    # Rhythm quick-time event: never ends by itself; play waits there.
    "rhythm": chapter(
        "rhythm",
        state("s1",
              text("t1", 0.0, "Ann", "Dance!", disableTyping=True),
              cmd("QTE.Rythm", "q1", 0.0, frames=[], nextID="after", failID="after")),
        state("after", cmd("UI.ChapterEnd", "end", 0.0))),
    # Music: a fade-in, the same music asked again (no restart), a cross-fade, effects and a voice
    # played once, a replay that does not repeat them, and a state without music.
    "audio": chapter(
        "audio",
        state("s1",
              cmd("Audio.PlayBGM", "m1", 0.0, name="audio/theme.wav", fadeTime=1.0),
              cmd("Audio.PlayAmbient", "a1", 0.0, name="audio/rain.wav", fadeTime=0.0),
              text("t1", 0.0, "Ann", "Music."),
              wait("w1", 0.0, "s2")),
        state("s2",
              cmd("Audio.PlayBGM", "m2", 0.0, name="audio/theme.wav", fadeTime=1.0),
              cmd("Audio.PlaySFX", "x1", 0.0, name="audio/door.wav"),
              text("t2", 0.0, "Ann", "Same music, a door."),
              wait("w2", 0.0, "t3"),
              cmd("Audio.PlayBGM", "m3", 0.1, name="audio/storm.wav", fadeTime=2.0),
              cmd("Audio.PlayVoice", "v1", 0.1, name="audio/hello.wav"),
              cmd("Audio.StopAmbient", "a2", 0.1, fadeTime=0.5),
              text("t3", 0.1, "Ann", "A storm comes."),
              wait("w3", 0.1, "s3")),
        state("s3",
              text("t4", 0.0, "Ann", "Silence."),
              wait("w4", 0.0, "s4")),
        state("s4", cmd("UI.ChapterEnd", "end", 0.0))),
    # A jump with no target goes back to the chapter's first state.
    "restart": chapter(
        "restart",
        state("s1", text("t1", 0.0, "Ann", "From the top."), wait("w1", 0.0, "s2")),
        state("s2", cmd("Jump", "j1", 0.0))),
    # A lone chapter end, and a lone episode end, at a time that no frame lands on exactly.
    "late-end": chapter("late-end", state("s1", cmd("UI.ChapterEnd", "end", 0.5))),
    "late-episode-end": chapter("late-episode-end", state("s1", cmd("UI.EpisodeEnd", "end", 0.5))),
}


def main():
    for name, data in CHAPTERS.items():
        with open(os.path.join(HERE, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(data, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
