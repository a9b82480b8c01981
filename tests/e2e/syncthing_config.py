#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a generated Syncthing configuration private to one test: loopback only, no discovery,
# relays, NAT traversal, usage reports or upgrades; the peer at a fixed address; one folder
# shared with it, watched with a short delay.
# Usage: syncthing_config.py CONFIG OWN_ID PEER_ID LISTEN_PORT PEER_PORT GUI_PORT API_KEY FOLDER
import sys
import xml.etree.ElementTree as ET

config, own_id, peer_id, listen_port, peer_port, gui_port, api_key, folder = sys.argv[1:9]
tree = ET.parse(config)
root = tree.getroot()


def set_child(parent, tag, text):
    element = parent.find(tag)
    if element is None:
        element = ET.SubElement(parent, tag)
    element.text = text


options = root.find("options")
for tag in list(options.findall("listenAddress")):
    options.remove(tag)
for tag in list(options.findall("globalAnnounceServer")):
    options.remove(tag)
set_child(options, "listenAddress", "tcp://127.0.0.1:%s" % listen_port)
for tag, value in [
    ("globalAnnounceEnabled", "false"),
    ("localAnnounceEnabled", "false"),
    ("relaysEnabled", "false"),
    ("natEnabled", "false"),
    ("startBrowser", "false"),
    ("urAccepted", "-1"),
    ("autoUpgradeIntervalH", "0"),
    ("crashReportingEnabled", "false"),
    ("reconnectionIntervalS", "1"),
]:
    set_child(options, tag, value)

gui = root.find("gui")
set_child(gui, "address", "127.0.0.1:%s" % gui_port)
set_child(gui, "apikey", api_key)

for device in list(root.findall("device")):
    root.remove(device)
for device_id, port in [(own_id, listen_port), (peer_id, peer_port)]:
    device = ET.SubElement(
        root, "device", id=device_id, name=device_id[:7], compression="metadata",
        introducer="false")
    ET.SubElement(device, "address").text = "tcp://127.0.0.1:%s" % port
    ET.SubElement(device, "paused").text = "false"

shared = ET.SubElement(
    root, "folder", id="jottero", label="jottero", path=folder, type="sendreceive",
    rescanIntervalS="5", fsWatcherEnabled="true", fsWatcherDelayS="1",
    ignorePerms="false", autoNormalize="true")
for device_id in (own_id, peer_id):
    ET.SubElement(shared, "device", id=device_id, introducedBy="")
ET.SubElement(shared, "paused").text = "false"
# Settings a folder made by hand would otherwise lack: conflict copies kept, the usual marker.
ET.SubElement(shared, "maxConflicts").text = "10"
ET.SubElement(shared, "markerName").text = ".stfolder"

tree.write(config)
