#!/usr/bin/env python3
"""answer_on_terminal.py USER [PROMPT ANSWER]... -- COMMAND [ARG]...

Runs COMMAND as USER (from root) on a terminal of its own, with USER's home and a plain PATH, and
types each ANSWER once the terminal shows its PROMPT, as a person at the terminal would. Prints
what the terminal showed and exits with COMMAND's status. Gives up after a minute."""
import os
import pty
import pwd
import select
import sys
import termios
import time


def wait_for_the_reader(terminal, prompt):
    """A password prompt turns the terminal's echo off and throws away what was typed before: typed
    at once, the answer would be lost. A person takes longer; so does this, until the echo is off."""
    if b"assword" not in prompt:
        return
    for _ in range(500):
        if not termios.tcgetattr(terminal)[3] & termios.ECHO:
            time.sleep(0.05)  # the flush that comes with switching it off
            return
        time.sleep(0.01)


def main():
    args = sys.argv[1:]
    user = args.pop(0)
    split = args.index("--")
    pairs, command = args[:split], args[split + 1:]
    answers = [(pairs[i].encode(), pairs[i + 1].encode() + b"\n") for i in range(0, len(pairs), 2)]
    account = pwd.getpwnam(user)
    pid, terminal = pty.fork()
    if pid == 0:
        os.setgroups([])
        os.setgid(account.pw_gid)
        os.setuid(account.pw_uid)
        env = {"HOME": account.pw_dir, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "dumb"}
        os.execve(command[0], command, env)
    shown = b""
    answered = 0
    looked_from = 0  # each prompt is looked for in what came after the one answered before
    deadline = time.time() + 60
    while time.time() < deadline:
        ready, _, _ = select.select([terminal], [], [], 1)
        if not ready:
            continue
        try:
            data = os.read(terminal, 4096)
        except OSError:
            break
        if not data:
            break
        shown += data
        if answered < len(answers):
            at = shown.find(answers[answered][0], looked_from)
            if at >= 0:
                wait_for_the_reader(terminal, answers[answered][0])
                os.write(terminal, answers[answered][1])
                looked_from = at + len(answers[answered][0])
                answered += 1
    sys.stdout.write(shown.decode(errors="replace"))
    done, status = os.waitpid(pid, os.WNOHANG)
    for _ in range(100):  # the terminal closes a moment before the program has ended
        if done:
            break
        time.sleep(0.1)
        done, status = os.waitpid(pid, os.WNOHANG)
    if done == 0:
        # Still running after the terminal went quiet for good or the minute ran out: say so, and end it.
        print(f"\nanswer_on_terminal: {command[0]} still runs; it is ended", file=sys.stderr)
        os.killpg(pid, 9)
        _, status = os.waitpid(pid, 0)
        return 124
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
