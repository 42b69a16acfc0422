#!/usr/bin/env python3
# The console's speed on a fast pseudo-terminal: the program draws the report
# of FILE on a terminal that this script reads as fast as it can, and the time
# to the end is printed with the bytes drawn. With "pause" as the third
# argument, Ctrl+S is typed once 2 MB have come and the bytes that still
# arrive after it are printed instead.
#   bench/console_pty.py build/vornelix FILE.AVI [speed|pause]
import fcntl, os, pty, select, struct, sys, termios, time

prog, avi = sys.argv[1], sys.argv[2]
mode = sys.argv[3] if len(sys.argv) > 3 else "speed"
pid, fd = pty.fork()
if pid == 0:
    os.execv(prog, [prog, avi])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
total, after, sent, start = 0, None, False, time.monotonic()
while True:
    ready, _, _ = select.select([fd], [], [], 0.5)
    if not ready:
        if sent:
            break
        continue
    try:
        block = os.read(fd, 65536)
    except OSError:
        break
    if not block:
        break
    total += len(block)
    if after is not None:
        after += len(block)
    if mode == "pause" and not sent and total > 2_000_000:
        os.write(fd, b"\x13")
        sent, after = True, 0
elapsed = time.monotonic() - start
if mode == "pause":
    print("bytes after Ctrl+S", after)
    os.kill(pid, 9)
else:
    print("%.3f s, %d bytes, %.1f MB/s" % (elapsed, total, total / elapsed / 1e6))
os.waitpid(pid, 0)
