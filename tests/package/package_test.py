#!/usr/bin/python3
"""The Debian packages as a player and a LAN host get them.

Packs this build with cpack, has the Debian tools check the packages, unpacks
both into a scratch root (dpkg -x: nothing is installed on this machine), and
runs what they installed: the server as its systemd unit starts it, the log
viewer, and the client on the X display of xvfb-run. The client must find the
server by its broadcast and register a player typed on the keyboard. Then every
library and plugin that the running programs have mapped must come from a
package their dependencies bring in.

Run by ctest inside the private network namespace, under xvfb-run:
  package_test.py BUILD_DIR
"""
import os
import pathlib
import queue
import re
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

TIMEOUT = 60  # seconds for anything awaited; a bound for a hung run, not a pace
APP_ID = "org.vantclient.VantClient"


def run(*command, **options):
    """Runs a command to its end; its output is shown when it fails."""
    done = subprocess.run(command, capture_output=True, text=True, **options)
    if done.returncode != 0:
        sys.exit(f"{shlex.join(command)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


def pack(build, work):
    out = work / "debs"
    run("cpack", "-B", str(out), cwd=build)
    debs = {re.sub(r"_.*", "", deb.name): deb for deb in out.glob("*.deb")}
    if sorted(debs) != ["vant-client", "vant-server"]:
        sys.exit(f"cpack made {sorted(debs)}, not vant-client and vant-server")
    return debs


def check_with_debian_tools(debs, root):
    # Errors fail; warnings are printed and explained in the packaging notes.
    print(run("lintian", "--fail-on", "error", "--no-tag-display-limit", *map(str, debs.values())), end="")
    run("desktop-file-validate", str(root / f"usr/share/applications/{APP_ID}.desktop"))
    run("appstreamcli", "validate", "--no-net", str(root / f"usr/share/metainfo/{APP_ID}.metainfo.xml"))
    # The unit's program, its man page and the targets it is ordered against
    # are looked up in the scratch root; the targets come from this machine.
    targets = root / "lib/systemd/system"
    targets.mkdir(parents=True)
    for target in pathlib.Path("/lib/systemd/system").glob("*.target"):
        shutil.copy2(target, targets, follow_symlinks=False)
    run("systemd-analyze", "verify", f"--root={root}", "/usr/lib/systemd/system/vant-server.service",
        env=dict(os.environ, MANPATH=str(root / "usr/share/man")))


class Program:
    """A program of the scratch root, its output read line by line."""

    def __init__(self, root, command, **options):
        command[0] = str(root / command[0].lstrip("/"))
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True, **options)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))

    def wait_for_line(self, pattern):
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            try:
                line = self.lines.get(timeout=max(0.0, end - time.monotonic()))
            except queue.Empty:
                break
            self.seen.append(line)
            if re.search(pattern, line):
                return line
        sys.exit(f"no line matching {pattern!r}; got:\n" + "\n".join(self.seen))

    def stop(self):
        self.process.terminate()
        self.process.wait()


def wait_for_port(port):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.1)
    sys.exit(f"nothing listens on port {port}")


def unit_command(root, state):
    """The ExecStart line of the installed unit, with %S (the state directory's parent)."""
    unit = (root / "usr/lib/systemd/system/vant-server.service").read_text()
    line = next(line for line in unit.splitlines() if line.startswith("ExecStart="))
    return shlex.split(line.removeprefix("ExecStart=").replace("%S", str(state)))


def owning_packages(paths):
    """The installed package that holds each path (usrmerge: /lib is /usr/lib)."""
    owners = {}
    for path in paths:
        for name in (path, re.sub(r"^/usr/", "/", path)):
            found = subprocess.run(["dpkg-query", "-S", name], capture_output=True, text=True)
            if found.returncode == 0:
                owners[path] = found.stdout.split(":")[0]
                break
    return owners


def dependency_closure(depends):
    """Every installed package that a Depends field brings in, recursively,
    with the essential ones that every Debian system has."""
    listed = run("dpkg-query", "-W", "-f", "${Package} ${Essential}\n").splitlines()
    seen, todo = set(), [",".join(line.split()[0] for line in listed if line.endswith(" yes"))] + [depends]
    while todo:
        for clause in todo.pop().split(","):
            for alternative in clause.split("|"):
                name = re.sub(r"[\s(:].*", "", alternative.strip())
                status = subprocess.run(["dpkg-query", "-W", "-f", "${Status}\t${Depends},${Pre-Depends}",
                                         name], capture_output=True, text=True).stdout
                if not status.startswith("install ok installed") or name in seen:
                    continue
                seen.add(name)
                todo.append(status.split("\t", 1)[1])
    return seen


def check_dependencies(deb, processes):
    """What the running programs mapped must come with the package's dependencies
    (or its recommendations: what a program loads only when it is there)."""
    mapped = set()
    for process in processes:
        for line in pathlib.Path(f"/proc/{process.pid}/maps").read_text().splitlines():
            path = line.split(maxsplit=5)[5:]
            if path and path[0].startswith("/") and not path[0].startswith("/tmp"):
                mapped.add(path[0].removesuffix(" (deleted)"))
    owners = owning_packages(sorted(mapped))
    closure = dependency_closure(",".join(run("dpkg-deb", "-f", str(deb), field) for field in ("Depends", "Recommends")))
    missing = {path: owner for path, owner in owners.items() if owner not in closure}
    if missing:
        sys.exit(f"{deb.name}: its dependencies do not bring in\n"
                 + "\n".join(f"  {path} (package {owner})" for path, owner in sorted(missing.items())))
    print(f"{deb.name}: each of the {len(owners)} packaged files that its programs mapped comes with one of "
          f"the {len(closure)} packages its dependencies bring in")


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory(prefix="vant-package-") as scratch:
        work = pathlib.Path(scratch)
        debs = pack(build, work)
        root = work / "root"
        for deb in debs.values():
            run("dpkg-deb", "-x", str(deb), str(root))
        check_with_debian_tools(debs, root)

        environment = dict(os.environ, HOME=str(work), VANT_LOGVIEW_SOCKET=str(work / "log.sock"),
                           QT_QPA_PLATFORM="xcb")
        viewer = Program(root, ["/usr/bin/vant-logview"], env=environment)
        server = Program(root, unit_command(root, work / "state"), env=environment)
        client = None
        try:
            wait_for_port(211)  # the last port the server opens
            client = Program(root, ["/usr/games/vant-client"], env=environment)
            print(viewer.wait_for_line(r"Vant Client Found Server at 127\.0\.0\.1:16000"))
            # The window is the desktop entry's (its class is the entry's
            # StartupWMClass); its name box has the keys once the server answered.
            entry = (root / f"usr/share/applications/{APP_ID}.desktop").read_text()
            window_class = re.search(r"^StartupWMClass=(.*)$", entry, re.M).group(1)
            window = run("timeout", str(TIMEOUT), "xdotool", "search", "--sync", "--onlyvisible",
                         "--class", f"^{window_class}$").split()[0]
            run("xdotool", "windowfocus", "--sync", window, "type", "--delay", "30", "Ann")
            run("xdotool", "key", "--window", window, "Return")
            run("timeout", str(TIMEOUT), "xdotool", "search", "--sync", "--name", "Ann")
            print("vant-client registered Ann on the installed vant-server")
            if not (work / "state/vant-server/state.db").exists():
                sys.exit("the server kept no state file in the unit's state directory")
            check_dependencies(debs["vant-client"], [client.process])
            check_dependencies(debs["vant-server"], [server.process, viewer.process])
        finally:
            for program in (client, server, viewer):
                if program:
                    program.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
