#!/usr/bin/python3
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A notification server the end-to-end tests control, on the session bus of the test.

Usage: notification_server.py LOG COMMANDS [CAPABILITY...]
Every Notify call is appended to LOG as one JSON line (id, app, icon, summary, body, actions).
Lines appended to COMMANDS are carried out: "action ID KEY" emits ActionInvoked, "close ID"
emits NotificationClosed. Prints "ready" once it owns org.freedesktop.Notifications.
"""
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

IFACE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, log, capabilities):
        super().__init__(bus, PATH)
        self.log = log
        self.capabilities = capabilities
        self.next_id = 1

    @dbus.service.method(IFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return self.capabilities

    @dbus.service.method(IFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        nid = self.next_id
        self.next_id += 1
        with open(self.log, "a", encoding="utf-8") as out:
            out.write(json.dumps({"id": nid, "app": str(app), "icon": str(icon),
                                  "summary": str(summary), "body": str(body),
                                  "actions": [str(a) for a in actions]}) + "\n")
        return dbus.UInt32(nid)

    @dbus.service.method(IFACE, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        self.NotificationClosed(nid, 3)

    @dbus.service.method(IFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("test-server", "jottero-tests", "1", "1.2")

    @dbus.service.signal(IFACE, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(IFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass


def main():
    log, commands = sys.argv[1], sys.argv[2]
    capabilities = sys.argv[3:] or ["body", "actions"]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    # Owned for as long as this object lives, that is until the server ends.
    name = dbus.service.BusName(IFACE, bus, do_not_queue=True)
    server = Server(bus, log, capabilities)
    open(commands, "a").close()
    done = [0]

    def poll():
        with open(commands, encoding="utf-8") as src:
            src.seek(done[0])
            for line in src.readlines():
                parts = line.split()
                if len(parts) == 3 and parts[0] == "action":
                    server.ActionInvoked(dbus.UInt32(int(parts[1])), parts[2])
                elif len(parts) == 2 and parts[0] == "close":
                    server.NotificationClosed(dbus.UInt32(int(parts[1])), dbus.UInt32(2))
            done[0] = src.tell()
        return True

    GLib.timeout_add(100, poll)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
