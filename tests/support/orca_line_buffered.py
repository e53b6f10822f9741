"""Runs Orca as its own command does, with two differences a test needs: the debug file is
written straight through, so what Orca says can be read while it runs, and an Orca of another
session on the machine is no reason to refuse to start, as this one has a display and buses of
its own.

Usage: python3 orca_line_buffered.py [orca options]
"""
import builtins
import importlib.machinery
import io
import shutil
import sys
import types


# Without a buffer, whose lock a signal handler that logs would meet held when the signal
# interrupts a write: Orca's handler of SIGTERM then fails and Orca stays on.
def open_written_through(path, mode="r", *args, **kwargs):
    if "w" not in mode:
        return builtins.open(path, mode, *args, **kwargs)
    return io.TextIOWrapper(io.FileIO(path, mode), encoding="utf-8", write_through=True)


command = shutil.which("orca")
if not command:
    sys.exit("orca is missing (scripts/install-deps)")
orca_command = types.ModuleType("orca_command")
orca_command.__file__ = command
importlib.machinery.SourceFileLoader("orca_command", command).exec_module(orca_command)
orca_command.open = open_written_through
orca_command.otherOrcas = lambda: []
sys.exit(orca_command.main())
