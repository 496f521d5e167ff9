#!/usr/bin/env python3
"""Tries the built programs against hostile data folders and kills saves at random moments.

  scripts/robustness.py [--bin build/bin] [--kills N] [--seed S] [--keep]

Hostile folders: each case plants something in a data folder that first held a healthy start's
files and the user's own profiles (a folder, a FIFO or a device where a file goes, damaged,
oversized or linked files, out-of-range and wrapping values, a planted link at a temporary
name). Then `tarvex` starts on it twice (offscreen, on the virtual mouse, rendering a screenshot
and ending) and every `tarvexctl` command that reads a data folder or a file runs on it. Each
run must end by itself (no hang), without a crash or a sanitizer report, and the user's data must
still be there: each profile the user named still carries its name, each damaged file still
exists under its name or a backup name beside it, and whatever was planted in place of a file is
still what it was.

Kills: the program's own saving code (tarvex_save_stress) saves the settings, the five profiles
and the macro library again and again, switching between two generations of content, and is
killed with SIGKILL at random moments, N times. After each kill every file must be byte for byte
one of the two generations, and the next start must find nothing damaged to keep aside.

Prints a summary and exits 1 when anything was lost, torn, crashed or hung.
"""

import argparse
import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

TIMEOUT = 60
DATA = "ZuvuzaVazavErer20241212U"


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def read_text(path):
    with open(path, "rb") as f:
        return f.read()[2:].decode("utf-16-le", errors="replace")


class Runner:
    def __init__(self, bindir):
        self.bindir = bindir
        self.runs = {"tarvex": 0, "tarvexctl": 0}
        self.crashes = []
        self.hangs = []

    def run(self, program, args, what):
        self.runs[program] += 1
        env = dict(os.environ)
        env["QT_QPA_PLATFORM"] = "offscreen"
        try:
            done = subprocess.run([os.path.join(self.bindir, program)] + args, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.hangs.append(f"{what}: {program} {' '.join(args)}")
            return None
        err = done.stderr.decode("utf-8", errors="replace")
        crashed = done.returncode < 0 or done.returncode >= 128 or \
            "Sanitizer" in err or "runtime error" in err
        if crashed:
            self.crashes.append(f"{what}: {program} {' '.join(args)} -> {done.returncode}\n{err}")
        return done.returncode, err


# ---------------------------------------------------------------------------------------------
# The folders

class Folder:
    """A data folder after a healthy first start, with the user's own named profiles."""

    def __init__(self, root, runner):
        self.root = root
        self.data = os.path.join(root, DATA)
        self.config = os.path.join(self.data, "config")
        os.makedirs(self.config)
        runner.run("tarvex", ["--simulate", "--virtual-clock", "--data-dir", self.data,
                              "--screenshot", os.path.join(root, "first.png")], "first start")
        self.names = {}
        for slot in range(5):
            path = self.profile(slot)
            text = read_text(path)
            name = f"Mine {slot + 1}"
            lines = text.split("\n")
            lines[1] = "ProfileName=" + name
            with open(path, "wb") as f:
                f.write(utf16("\n".join(lines)))
            self.names[slot] = name
        self.planted = {}  # path -> bytes, or ("fifo"|"dir"|"link", detail)

    def file(self, name):
        return os.path.join(self.config, name)

    def profile(self, slot):
        return self.file(f"default{slot}.psf")

    def settings(self):
        return self.file("config.ini")

    def library(self):
        return self.file("MacroLibraryFile.mlf")

    # A file the program may repair in place: what it held is not expected back byte for byte.
    def write_bytes(self, path, data):
        with open(path, "wb") as f:
            f.write(data)

    # What the user had at a path, to be found again afterwards.
    def keep_bytes(self, path, data):
        with open(path, "wb") as f:
            f.write(data)
        self.planted[path] = ("bytes", data)

    def replace_with_dir(self, path):
        remove(path)
        os.makedirs(path)
        with open(os.path.join(path, "inside"), "wb") as f:
            f.write(b"the user's")
        self.planted[path] = ("dir", None)

    def replace_with_fifo(self, path):
        remove(path)
        os.mkfifo(path)
        self.planted[path] = ("fifo", None)

    def replace_with_link(self, path, target):
        remove(path)
        os.symlink(target, path)
        self.planted[path] = ("link", target)

    def damage(self, path, data=None):
        self.keep_bytes(path, data if data is not None else utf16("[Setting]\nhalf a file\n"))

    def edit_profile_line(self, slot, prefix, value):
        path = self.profile(slot)
        lines = read_text(path).split("\n")
        for i, line in enumerate(lines):
            if line.startswith(prefix):
                lines[i] = prefix + value
                break
        with open(path, "wb") as f:
            f.write(utf16("\n".join(lines)))


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.unlink(path)


def big(f, path, size):
    with open(path, "ab") as fh:
        fh.truncate(size)
    with open(path, "rb") as fh:
        f.planted[path] = ("bytes", fh.read())


CASES = [
    ("a folder where the settings file goes", lambda f: f.replace_with_dir(f.settings())),
    ("a FIFO where the settings file goes", lambda f: f.replace_with_fifo(f.settings())),
    ("the settings file links to /dev/zero",
     lambda f: f.replace_with_link(f.settings(), "/dev/zero")),
    ("an empty settings file", lambda f: f.damage(f.settings(), b"")),
    ("a damaged settings file", lambda f: f.damage(f.settings())),
    ("a settings file of five lines",
     lambda f: f.write_bytes(f.settings(), utf16(
         "[Setting]\nSensor=0x3220\nPreST=0xCDDF\nMac_ID=0xFFFFFFFF\nDataChange=0x1234\n"
         "CurrentProfile=2\n"))),
    ("a settings file naming slot 9",
     lambda f: f.write_bytes(f.settings(), utf16(
         read_text(f.settings()).replace("CurrentProfile=0", "CurrentProfile=9")))),
    ("a settings file of 2 MiB", lambda f: big(f, f.settings(), 2 << 20)),
    ("a folder where profile 2 goes", lambda f: f.replace_with_dir(f.profile(1))),
    ("a FIFO where profile 3 goes", lambda f: f.replace_with_fifo(f.profile(2))),
    ("profile 4 links to /dev/zero", lambda f: f.replace_with_link(f.profile(3), "/dev/zero")),
    ("a damaged profile beside an earlier backup",
     lambda f: (f.keep_bytes(f.profile(0) + ".bad", b"an earlier backup"), f.damage(f.profile(0)))),
    ("a profile of 8 MiB", lambda f: big(f, f.profile(4), 8 << 20)),
    ("a profile linked to a file elsewhere",
     lambda f: (os.rename(f.profile(1), os.path.join(f.root, "elsewhere.psf")),
                os.symlink(os.path.join(f.root, "elsewhere.psf"), f.profile(1)))),
    ("the settings file linked elsewhere",
     lambda f: (os.rename(f.settings(), os.path.join(f.root, "settings.ini")),
                os.symlink(os.path.join(f.root, "settings.ini"), f.settings()))),
    ("out-of-range values in a profile",
     lambda f: (f.edit_profile_line(0, "\tCurrentDPILevelValue=", "24"),
                f.edit_profile_line(0, "\tLighting1ModeValue=", "E80000"),
                f.edit_profile_line(0, "\tPollingRateValue=", "FF0000"))),
    ("a macro identity beyond 32 bits",
     lambda f: f.edit_profile_line(2, "\tMacroKeyIndex=", "4294967297")),
    ("a FIFO where the macro library goes", lambda f: f.replace_with_fifo(f.library())),
    ("the macro library links to /dev/zero",
     lambda f: f.replace_with_link(f.library(), "/dev/zero")),
    ("a folder where the macro library goes", lambda f: f.replace_with_dir(f.library())),
    ("a damaged macro library",
     lambda f: f.damage(f.library(), utf16("[MacroLibrary]\nMacroKeyIndex=4294967298\n"))),
    ("language files that are a FIFO and a device",
     lambda f: (f.replace_with_fifo(f.file("LanSetting.ini")),
                f.replace_with_link(f.file("Lan.txt"), "/dev/zero"),
                f.replace_with_link(f.file("Lan_EN.txt"), "/dev/zero"))),
    ("an empty English language file",
     lambda f: (f.keep_bytes(f.file("LanSetting.ini"), utf16("[ChangeLanguage]\nLanguage=EN\n")),
                f.keep_bytes(f.file("Lan_EN.txt"), b""))),
    ("a folder where the English language file goes",
     lambda f: (f.keep_bytes(f.file("LanSetting.ini"), utf16("[ChangeLanguage]\nLanguage=EN\n")),
                f.replace_with_dir(f.file("Lan_EN.txt")))),
    ("links planted at temporary names",
     lambda f: [os.symlink(os.path.join(f.root, "victim"), f.file(name)) for name in (
         "config.ini.tmp", "default0.psf.tmp", "MacroLibraryFile.mlf.tmp")]
     and f.keep_bytes(os.path.join(f.root, "victim"), b"precious")),
    ("a file where the config folder goes",
     lambda f: (shutil.rmtree(f.config), f.keep_bytes(f.config, b"not a folder"))),
]


def tarvexctl_runs(f):
    """The tarvexctl commands that read a data folder or one of its files."""
    sim = ["--simulate", "--virtual-clock"]
    return [
        sim + ["apply", "--data-dir", f.data, f.profile(0)],
        ["profile", "check", f.profile(1)],
        ["profile", "show", "--json", f.profile(2)],
        ["profile", "show", f.settings()],
        ["macros", "show", f.library()],
        ["--data-dir", f.data, "profile", "new", "--slot", "1", "-o",
         os.path.join(f.root, "new.psf")],
        sim + ["--data-dir", f.data, "firmware", "check"],
    ]


def lost(f):
    """What of the user's data is gone from the folder."""
    missing = []
    if os.path.isdir(f.config):
        for slot, name in f.names.items():
            path = f.profile(slot)
            if path in f.planted or not os.path.isfile(path):
                continue
            if ("ProfileName=" + name) not in read_text(path):
                missing.append(f"profile {slot + 1} lost its name {name!r}")
    for path, (kind, detail) in f.planted.items():
        if kind == "bytes":
            folder = os.path.dirname(path) or "."
            base = os.path.basename(path)
            found = False
            if os.path.isdir(folder):
                for entry in os.listdir(folder):
                    candidate = os.path.join(folder, entry)
                    if (entry == base or entry.startswith(base + ".bad")) and \
                            os.path.isfile(candidate) and not os.path.islink(candidate):
                        with open(candidate, "rb") as fh:
                            if fh.read() == detail:
                                found = True
                                break
            if not found:
                missing.append(f"{path}: its bytes are gone")
        elif kind == "dir":
            if not (os.path.isdir(path) and not os.path.islink(path)):
                missing.append(f"{path}: the folder is gone")
        elif kind == "fifo":
            if not (os.path.lexists(path) and stat.S_ISFIFO(os.lstat(path).st_mode)):
                missing.append(f"{path}: the FIFO is gone")
        elif kind == "link":
            if not (os.path.islink(path) and os.readlink(path) == detail):
                missing.append(f"{path}: the link is gone")
    return missing


def hostile_folders(runner, work):
    losses = []
    said = 0
    silent = []
    for index, (what, plant) in enumerate(CASES):
        root = os.path.join(work, f"case{index:02d}")
        os.makedirs(root)
        f = Folder(root, runner)
        plant(f)
        for start in (1, 2):
            result = runner.run("tarvex", ["--simulate", "--virtual-clock", "--data-dir", f.data,
                                           "--screenshot", os.path.join(root, f"{start}.png")],
                                what)
            if result and start == 1:
                if "tarvex: " in result[1]:
                    said += 1
                else:
                    silent.append(what)
        for args in tarvexctl_runs(f):
            runner.run("tarvexctl", args, what)
        for problem in lost(f):
            losses.append(f"{what}: {problem}")
    return len(CASES), losses, said, silent


# ---------------------------------------------------------------------------------------------
# Kills

FILES = ["config.ini", "default0.psf", "default1.psf", "default2.psf", "default3.psf",
         "default4.psf", "MacroLibraryFile.mlf"]


def kills(runner, work, count, rng):
    data = os.path.join(work, "kills", DATA)
    references = os.path.join(work, "kills", "references")
    os.makedirs(os.path.join(data, "config"))
    stress = os.path.join(runner.bindir, "tarvex_save_stress")
    refs = None
    torn = []
    leftovers = 0
    survived = 0
    for k in range(count):
        process = subprocess.Popen([stress, data, references], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        # Half of the kills wait for the saving to be under way, the other half strike during
        # the start-up's own reads and writes.
        if k % 2 == 0:
            line = process.stdout.readline()
            if line.strip() != b"ready":
                err = process.stderr.read().decode(errors="replace")
                torn.append(f"kill {k}: the stress program did not start: {err}")
                process.kill()
                process.wait()
                break
        time.sleep(rng.uniform(0, 0.03))
        process.send_signal(signal.SIGKILL)
        process.wait()
        if refs is None:
            refs = {}
            for generation in ("a", "b"):
                for name in FILES:
                    path = os.path.join(references, generation, "config", name)
                    if os.path.exists(path):
                        with open(path, "rb") as fh:
                            refs.setdefault(name, []).append(fh.read())
        whole = True
        for entry in sorted(os.listdir(os.path.join(data, "config"))):
            path = os.path.join(data, "config", entry)
            if ".tmp." in entry:
                leftovers += 1
                os.unlink(path)
                continue
            if ".bad" in entry:
                torn.append(f"kill {k}: the start found {entry} damaged")
                whole = False
                os.unlink(path)
                continue
            if entry in refs:
                with open(path, "rb") as fh:
                    data_bytes = fh.read()
                if data_bytes not in refs[entry]:
                    torn.append(f"kill {k}: {entry} is neither generation "
                                f"({len(data_bytes)} bytes)")
                    whole = False
        if whole:
            survived += 1
    return survived, torn, leftovers


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                      "bin"))
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=20261213)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    options = parser.parse_args()

    runner = Runner(os.path.abspath(options.bin))
    rng = random.Random(options.seed)
    work = tempfile.mkdtemp(prefix="tarvex-robustness-")
    os.environ["HOME"] = work
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, ".config")
    try:
        cases, losses, said, silent = hostile_folders(runner, work)
        survived, torn, leftovers = kills(runner, work, options.kills, rng)
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print(f"work folder kept: {work}")

    print(f"hostile folders tried: {cases} ({runner.runs['tarvex']} runs of tarvex, "
          f"{runner.runs['tarvexctl']} of tarvexctl; tarvex said what it found in {said})")
    print(f"  tarvex found nothing to say about: {'; '.join(silent) or 'none'}")
    print(f"files lost: {len(losses)}")
    for loss in losses:
        print(f"  {loss}")
    print(f"crashes: {len(runner.crashes)}, hangs: {len(runner.hangs)}")
    for problem in runner.crashes + runner.hangs:
        print(f"  {problem}")
    print(f"kills during saves survived: {survived} of {options.kills} "
          f"(torn or damaged files: {len(torn)}; temporary files left by the kills and "
          f"cleaned up: {leftovers})")
    for problem in torn[:20]:
        print(f"  {problem}")
    failed = losses or runner.crashes or runner.hangs or torn or survived != options.kills
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
