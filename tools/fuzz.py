#!/usr/bin/env python3
"""Feeds the game mutated scenario files, command lines and reminders files,
and reports every run that crashed, hung, exited with a status other than
0, 1 or 2, or wrote a raw control character to standard error.

Meant for the sanitized build (build/debug), where AddressSanitizer and UBSan
stop a run at its first fault; that shows here as a crash. Every run works in
a temporary folder with HOME pointing into it, and no mutated input names a
path outside it, so nothing of the player's is touched.

    tools/fuzz.py [--runs N] [--jobs J] [--binary PATH] [--seed S]

Not part of ./test.sh: a few thousand runs take several minutes.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Scenario commands and a few of the scene's names, to build lines from.
WORDS = ["wait", "frames", "click", "call", "tilt", "hold", "release", "key", "shot", "quit", "#"]
NAMES = ["playBtn", "Playy", "NormalD", "HardD", "EasyD", "openSelect", "uc2", "Player", "AdClose",
         "UserChoseToWatchAd", "sennsor", "nothing-here", ""]
KEYS = ["escape", "left", "right", "a", "d", "space", "enter", "p", "f12", "nokey"]
NUMBERS = ["0", "1", "-1", "0.5", "60", "3000", "1e308", "-1e308", "nan", "inf", "99999999999999999999",
           "9223372036854775807", "4294967296", "0x10", "+5", "1.", ".", "-", "", "٣"]
ODD = ["\x00", "\x1b[31m", "\x1b]0;t\x07", "\t", "\r", "\xc2\x9b", "\xff\xfe", "é", "\\", "'", '"', "%s", "{}",
       "x" * 5000]

BASE_SCRIPT = """wait 0.5
click playBtn
frames 2
click NormalD
wait 2
tilt 0.6
wait 1
hold 0 2
frames 5
release
key escape
frames 30
quit
"""


def odd_text(rng):
    return "".join(rng.choice([rng.choice(ODD), rng.choice(NAMES), rng.choice(NUMBERS)]) for _ in range(rng.randint(1, 3)))


def mutate_lines(rng, text):
    lines = text.split("\n")
    for _ in range(rng.randint(1, 4)):
        op = rng.randrange(7)
        i = rng.randrange(len(lines)) if lines else 0
        if op == 0 and lines:
            del lines[i]
        elif op == 1 and lines:
            lines.insert(i, lines[i])
        elif op == 2:
            lines.insert(i, " ".join(rng.choice(WORDS + NAMES + NUMBERS + KEYS) for _ in range(rng.randint(1, 4))))
        elif op == 3 and lines:
            words = lines[i].split(" ")
            words[rng.randrange(len(words))] = rng.choice(NUMBERS + NAMES + KEYS + [odd_text(rng)])
            lines[i] = " ".join(words)
        elif op == 4:
            lines.insert(i, odd_text(rng))
        elif op == 5 and lines:
            lines[i] = lines[i][: rng.randrange(len(lines[i]) + 1)]
        else:
            lines = lines[: rng.randrange(len(lines) + 1)]
    return "\n".join(lines)


def mutate_bytes(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        if not data:
            data.append(rng.randrange(256))
            continue
        i = rng.randrange(len(data))
        op = rng.randrange(3)
        if op == 0:
            data[i] = rng.randrange(256)
        elif op == 1:
            data.insert(i, rng.choice([0, 9, 10, 13, 27, 0x7F, 0x9B, 0xC2, 0xFF, 0x5C]))
        else:
            del data[i: i + rng.randint(1, 16)]
    return bytes(data)


def safe_script(text):
    """A screenshot may only be a plain file name: the run's own folder."""
    out = []
    for line in text.split("\n"):
        parts = line.split(" ")
        if parts and parts[0] == "shot":
            line = "shot shot.png"
        out.append(line)
    return "\n".join(out)


def scenario_case(rng, work):
    seeds = [BASE_SCRIPT]
    fixtures = os.path.join(ROOT, "tests", "e2e", "fixtures")
    for name in sorted(os.listdir(fixtures)):
        with open(os.path.join(fixtures, name), encoding="utf-8", errors="replace") as f:
            seeds.append(f.read())
    text = mutate_lines(rng, rng.choice(seeds))
    data = safe_script(text).encode("utf-8", "surrogateescape")
    if rng.random() < 0.3:
        data = mutate_bytes(rng, data)
        data = safe_script(data.decode("utf-8", "surrogateescape")).encode("utf-8", "surrogateescape")
    path = os.path.join(work, "scenario.txt")
    with open(path, "wb") as f:
        f.write(data)
    args = ["--headless", "--prefs", ":memory:", "--seed", str(rng.randrange(1000)), "--script", path]
    if rng.random() < 0.5:
        args += ["--frames", str(rng.randrange(900))]
    return [args]


def prefs_case(rng):
    verb = rng.choice(["list", "get", "set", "delete", "reset", "frob", ""])
    key = rng.choice(["coins", "Vote", "up2", "bestScore", "coinz", "a=b", "", "k" * 65, odd_text(rng)])
    value = rng.choice(NUMBERS + ["Ostrel", "NA", odd_text(rng)])
    words = [w for w in [verb, key, value][: rng.randint(0, 3)]]
    if rng.random() < 0.2:
        words.append("--force")
    return ["prefs"] + words


def command_case(rng, work):
    paths = {
        "file": os.path.join(work, "garbage.bin"),
        "dir": os.path.join(work, "a-dir"),
        "missing": os.path.join(work, "no", "such", "place"),
        "memory": ":memory:",
        "devnull": "/dev/null",
        "empty": "",
    }
    with open(paths["file"], "wb") as f:
        f.write(bytes(rng.randrange(256) for _ in range(rng.randrange(4096))))
    os.makedirs(paths["dir"], exist_ok=True)
    options = ["--frames", "--seed", "--data-dir", "--prefs", "--script", "--screenshot", "--record", "--replay",
               "--log-level", "--ads", "--width", "--height", "--report", "--dump", "--autopilot", "--software",
               "--headless", "--bogus", "-x", "--help", "--"]
    args = []
    if rng.random() < 0.3:
        args = prefs_case(rng) if rng.random() < 0.7 else ["notifications"]
    for _ in range(rng.randint(0, 6)):
        opt = rng.choice(options)
        args.append(opt)
        if opt == "--frames":
            # A valid count of a billion frames is a long run, not a hang.
            args.append(rng.choice([n for n in NUMBERS if n not in ("9223372036854775807", "4294967296")]))
        elif opt in ("--seed", "--width", "--height"):
            args.append(rng.choice(NUMBERS))
        elif opt in ("--data-dir", "--prefs", "--script", "--replay"):
            args.append(paths[rng.choice(list(paths))])
        elif opt in ("--screenshot", "--record"):
            # Plain names only: they land in the run's folder.
            args.append(rng.choice(["out.png", "out.txt", "", "no-such-dir-name.png", "x" * 300]))
        elif opt in ("--log-level", "--ads"):
            args.append(rng.choice(["trace", "info", "off", "fill", "fail", "slow", "loud", odd_text(rng)]))
    if "--data-dir" not in args and "--prefs" not in args and rng.random() < 0.5:
        args += ["--data-dir", os.path.join(work, "data")]
    if not args or args[0] not in ("prefs", "notifications"):
        # A game: headless mostly, never longer than a moment.
        if rng.random() < 0.9:
            args.append("--headless")
        if "--frames" not in args:
            args += ["--frames", "120"]
    # A command line cannot hold a NUL byte.
    return [[a.replace("\x00", "?") for a in args]]


def reminders_text(rng, now):
    lines = ["zibbly-reminders 1"]
    for c in range(rng.randint(0, 3)):
        lines.append("\t".join(["channel", rng.choice(["channel_id", "quiet", "x"]), "Playereminder",
                                "desc", str(rng.choice([0, 2, 3, 4]))]))
    for _ in range(rng.choice([0, 1, 5, 200, 3000])):
        moment = now + rng.choice([-1, 1]) * rng.randrange(0, 400 * 86400)
        stamp = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(moment))
        title = rng.choice(["Zibbly! Enemies arrived", odd_text(rng).replace("\t", " ").replace("\n", " ")])
        lines.append("\t".join(["notification", stamp, rng.choice(["channel_id", "quiet", "none"]),
                                rng.choice(["icon_0", "../../etc/passwd", "", "icon_9"]), title, "text"]))
    return ("\n".join(lines) + "\n").encode("utf-8", "surrogateescape")


def reminders_case(rng, work):
    data_dir = os.path.join(work, "data")
    os.makedirs(data_dir, exist_ok=True)
    data = reminders_text(rng, int(time.time()))
    if rng.random() < 0.5:
        data = mutate_bytes(rng, data)
    with open(os.path.join(data_dir, "reminders.txt"), "wb") as f:
        f.write(data)
    if rng.random() < 0.3:  # a temporary file a kill left behind
        with open(os.path.join(data_dir, "reminders.txt.Ab12Cd"), "wb") as f:
            f.write(data[: len(data) // 2])
    return [["--headless", "--data-dir", data_dir, "--frames", "30"],
            ["notifications", "--data-dir", data_dir],
            # A windowed game on SDL's dummy driver shows the summary.
            ["--data-dir", data_dir, "--frames", "3"]]


KINDS = {"scenario": scenario_case, "command": command_case, "reminders": reminders_case}


def run_one(binary, kind, seed, timeout):
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="zibbly-fuzz-")
    try:
        bin_dir = os.path.join(work, "bin")
        os.makedirs(bin_dir)
        stand_in = os.path.join(bin_dir, "notify-send")
        with open(stand_in, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(stand_in, 0o755)
        env = dict(os.environ, HOME=os.path.join(work, "home"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   PATH=bin_dir + ":/usr/bin:/bin", ASAN_OPTIONS="detect_leaks=1")
        env.pop("XDG_DATA_HOME", None)
        findings = []
        cases = KINDS[kind](rng, work)
        for args in cases:
            try:
                p = subprocess.run([binary] + args, cwd=work, env=env, capture_output=True, timeout=timeout)
            except subprocess.TimeoutExpired:
                findings.append(("hang", args, b""))
                continue
            err = p.stderr
            if p.returncode < 0:
                findings.append(("signal %d" % -p.returncode, args, err))
            elif b"Sanitizer" in err or b"runtime error:" in err:
                findings.append(("sanitizer", args, err))
            elif p.returncode not in (0, 1, 2):
                findings.append(("exit %d" % p.returncode, args, err))
            elif any(b < 0x20 and b not in (0x0A,) for b in err):
                findings.append(("raw control character on stderr", args, err))
        return kind, seed, len(cases), findings
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=3000)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "debug", "zibbly"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=60)
    a = ap.parse_args()
    binary = os.path.abspath(a.binary)
    kinds = list(KINDS)
    started = time.time()
    counts = {k: 0 for k in kinds}
    games = 0
    found = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = [pool.submit(run_one, binary, kinds[i % len(kinds)], a.seed * 1000003 + i, a.timeout)
                for i in range(a.runs)]
        for job in concurrent.futures.as_completed(jobs):
            kind, seed, ran, findings = job.result()
            counts[kind] += 1
            games += ran
            for what, args, err in findings:
                found.append((kind, seed, what))
                print("%s seed %d: %s\n  args: %r\n  %s" % (kind, seed, what, args,
                      err.decode("utf-8", "replace")[-1500:].replace("\n", "\n  ")), file=sys.stderr)
    print("cases: %s; %d runs of the game in %.0f s" % (", ".join("%d %s" % (counts[k], k) for k in kinds), games,
                                                          time.time() - started))
    print("findings: %d" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
