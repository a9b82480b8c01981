<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutBox</name>
    <message>
        <source>About Jottero</source>
        <translation>Über Jottero</translation>
    </message>
    <message>
        <source>Version 2.0</source>
        <translation>Version 2.0</translation>
    </message>
    <message>
        <source>Licence: GPL-3.0-or-later</source>
        <translation>Lizenz: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>Data file in use:</source>
        <translation>Verwendete Datendatei:</translation>
    </message>
    <message>
        <source>Data file path</source>
        <translation>Pfad der Datendatei</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>cannot create the folder %1</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
</context>
<context>
    <name>DataFile</name>
    <message>
        <source>the data file ends before its last item (line %1)</source>
        <translation>die Datendatei endet vor ihrem letzten Eintrag (Zeile %1)</translation>
    </message>
    <message>
        <source>line %1 of the data file has characters after a closing quote</source>
        <translation>Zeile %1 der Datendatei hat Zeichen nach einem schließenden Anführungszeichen</translation>
    </message>
    <message>
        <source>a text that starts on line %1 of the data file is never closed</source>
        <translation>ein Text, der in Zeile %1 der Datendatei beginnt, wird nie geschlossen</translation>
    </message>
    <message>
        <source>line %1 of the data file holds &quot;%2&quot; where a number belongs</source>
        <translation>Zeile %1 der Datendatei enthält „%2“, wo eine Zahl stehen muss</translation>
    </message>
    <message>
        <source>the number %1 on line %2 of the data file is out of range</source>
        <translation>die Zahl %1 in Zeile %2 der Datendatei liegt außerhalb des erlaubten Bereichs</translation>
    </message>
    <message>
        <source>line %1 of the data file holds &quot;%2&quot; where #TRUE# or #FALSE# belongs</source>
        <translation>Zeile %1 der Datendatei enthält „%2“, wo #TRUE# oder #FALSE# stehen muss</translation>
    </message>
    <message>
        <source>line %1 of the data file holds &quot;%2&quot; where a date belongs</source>
        <translation>Zeile %1 der Datendatei enthält „%2“, wo ein Datum stehen muss</translation>
    </message>
    <message>
        <source>the data file gives %1 groups; it needs at least one</source>
        <translation>die Datendatei nennt %1 Gruppen; sie braucht mindestens eine</translation>
    </message>
    <message>
        <source>group %1 of the data file gives %2 tasks; a group holds 1 to %3</source>
        <translation>Gruppe %1 der Datendatei nennt %2 Aufgaben; eine Gruppe fasst 1 bis %3</translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
</context>
<context>
    <name>DueNotices</name>
    <message>
        <source>Overdue: %1</source>
        <translation>Überfällig: %1</translation>
    </message>
    <message>
        <source>Due today: %1</source>
        <translation>Heute fällig: %1</translation>
    </message>
    <message>
        <source>Task “%1” in group “%2”</source>
        <translation>Aufgabe „%1“ in Gruppe „%2“</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> und %1 weitere</translation>
    </message>
    <message>
        <source>%1 tasks are due</source>
        <translation>%1 Aufgaben sind fällig</translation>
    </message>
</context>
<context>
    <name>EchoLabel</name>
    <message>
        <source>Alert date</source>
        <translation>Erinnerungsdatum</translation>
    </message>
</context>
<context>
    <name>EntryCommands</name>
    <message>
        <source>Enter new name</source>
        <translation>Neuen Namen eingeben</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Enter alert date</source>
        <translation>Erinnerungsdatum eingeben</translation>
    </message>
    <message>
        <source>Not a valid date yet...</source>
        <translation>Noch kein gültiges Datum...</translation>
    </message>
</context>
<context>
    <name>FileFollower</name>
    <message>
        <source>Reloaded: changed on another machine</source>
        <translation>Neu geladen: auf einem anderen Rechner geändert</translation>
    </message>
    <message>
        <source>Merged: changed here and on another machine</source>
        <translation>Zusammengeführt: hier und auf einem anderen Rechner geändert</translation>
    </message>
    <message>
        <source>; both versions kept in %1</source>
        <translation>; beide Fassungen in %1 aufbewahrt</translation>
    </message>
    <message>
        <source>Conflict copy %1 left alone: it cannot be read (%2)</source>
        <translation>Konfliktkopie %1 unberührt gelassen: sie kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>Conflict copy %1 left alone: %2</source>
        <translation>Konfliktkopie %1 unberührt gelassen: %2</translation>
    </message>
    <message>
        <source>Merged conflict copy %1</source>
        <translation>Konfliktkopie %1 zusammengeführt</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>F&amp;ind:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>Find in all tasks</source>
        <translation>In allen Aufgaben suchen</translation>
    </message>
    <message>
        <source>Close the find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>Found tasks</source>
        <translation>Gefundene Aufgaben</translation>
    </message>
    <message>
        <source>No results</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Treffer</translation>
    </message>
    <message>
        <source>Results: %1</source>
        <translation>Treffer: %1</translation>
    </message>
</context>
<context>
    <name>GroupOperations</name>
    <message>
        <source>You have reached the limit for groups (%1). The program wil not add a new group</source>
        <translation>Die Höchstzahl an Gruppen (%1) ist erreicht. Das Programm fügt keine neue Gruppe hinzu</translation>
    </message>
    <message>
        <source>Loading data. Please wait...</source>
        <translation>Daten werden geladen. Bitte warten...</translation>
    </message>
    <message>
        <source>Sorting. Please Wait...</source>
        <translation>Wird sortiert. Bitte warten...</translation>
    </message>
</context>
<context>
    <name>HelpDocument</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>HelpLookup</name>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>not readable</source>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <source>it is larger than %1 bytes, too large for a help file</source>
        <translation>sie ist größer als %1 Bytes, zu groß für eine Hilfedatei</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>Jottero Help</source>
        <translation>Jottero-Hilfe</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Forward &gt;</source>
        <translation>&amp;Vorwärts &gt;</translation>
    </message>
    <message>
        <source>F&amp;ind...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>Find in this topic (Ctrl+F)</source>
        <translation>In diesem Thema suchen (Strg+F)</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>Hilfethemen</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
    <message>
        <source>Find in this topic</source>
        <translation>In diesem Thema suchen</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächstes</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriges</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>The help file %1 could not be read: %2.</source>
        <translation>Die Hilfedatei %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The help file %1 is empty.</source>
        <translation>Die Hilfedatei %1 ist leer.</translation>
    </message>
    <message>
        <source>No help file was named.</source>
        <translation>Es wurde keine Hilfedatei angegeben.</translation>
    </message>
    <message>
        <source>The help file &quot;%1&quot; was not found.</source>
        <translation>Die Hilfedatei „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>

Looked for it in these places:
</source>
        <translation>

Gesucht wurde an diesen Orten:
</translation>
    </message>
    <message>
        <source>This link leads outside the help and is not opened: %1</source>
        <translation>Dieser Verweis führt aus der Hilfe hinaus und wird nicht geöffnet: %1</translation>
    </message>
    <message>
        <source>Not found in this topic: %1</source>
        <translation>In diesem Thema nicht gefunden: %1</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>record %1 names a task that does not exist</source>
        <translation>Eintrag %1 nennt eine Aufgabe, die es nicht gibt</translation>
    </message>
    <message>
        <source>record %1 does not fit its task&apos;s text</source>
        <translation>Eintrag %1 passt nicht zum Text seiner Aufgabe</translation>
    </message>
    <message>
        <source>a replayed text is not UTF-8</source>
        <translation>ein wiederhergestellter Text ist kein UTF-8</translation>
    </message>
</context>
<context>
    <name>KeyboardAccess</name>
    <message>
        <source>Alert Date. Click to set, or press %1</source>
        <translation>Erinnerungsdatum. Zum Setzen klicken oder %1 drücken</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>Task text</source>
        <translation>Aufgabentext</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>Alert date</source>
        <translation>Erinnerungsdatum</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
</context>
<context>
    <name>LineMerge</name>
    <message>
        <source>==== Other machine&apos;s version (%1) ====</source>
        <translation>==== Fassung des anderen Rechners (%1) ====</translation>
    </message>
    <message>
        <source>==== End of other machine&apos;s version ====</source>
        <translation>==== Ende der Fassung des anderen Rechners ====</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
    <message>
        <source>Selected Group (%1)</source>
        <translation>Ausgewählte Gruppe (%1)</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Optionen...</translation>
    </message>
    <message>
        <source>Print Task</source>
        <translation>Aufgabe drucken</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;About Jottero...</source>
        <translation>Ü&amp;ber Jottero...</translation>
    </message>
    <message>
        <source>Rename Group</source>
        <translation>Gruppe umbenennen</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Sort Alphabetically</source>
        <translation>Alphabetisch sortieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>This One</source>
        <translation>Diese eine</translation>
    </message>
    <message>
        <source>All Records</source>
        <translation>Alle Einträge</translation>
    </message>
    <message>
        <source>Confirmed</source>
        <translation>Bestätigt</translation>
    </message>
    <message>
        <source>Rename Task</source>
        <translation>Aufgabe umbenennen</translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation>Aufgabe hinzufügen</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Aufgabe löschen</translation>
    </message>
    <message>
        <source>Another program has changed %1 since Jottero last opened or saved it.

Load the changed file: Jottero shows the other program&apos;s version, and your changes since the last save are dropped.

Keep Jottero&apos;s notebook: the other version is first kept as %2 beside it, then your notebook is saved.</source>
        <translation>Ein anderes Programm hat %1 geändert, seit Jottero die Datei zuletzt geöffnet oder gespeichert hat.

Geänderte Datei laden: Jottero zeigt die Fassung des anderen Programms, und Ihre Änderungen seit dem letzten Speichern gehen verloren.

Jotteros Notizbuch behalten: Die andere Fassung wird zuerst als %2 daneben aufbewahrt, dann wird Ihr Notizbuch gespeichert.</translation>
    </message>
    <message>
        <source>Load the changed file</source>
        <translation>Geänderte Datei laden</translation>
    </message>
    <message>
        <source>Keep Jottero&apos;s notebook</source>
        <translation>Jotteros Notizbuch behalten</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>Bitte warten...</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>The reminder at login could not be changed: %1</source>
        <translation>Die Erinnerung bei der Anmeldung konnte nicht geändert werden: %1</translation>
    </message>
</context>
<context>
    <name>NotebookHistory</name>
    <message>
        <source>Add Group</source>
        <translation>Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Delete Group %1</source>
        <translation>Gruppe %1 löschen</translation>
    </message>
    <message>
        <source>Sort Groups</source>
        <translation>Gruppen sortieren</translation>
    </message>
    <message>
        <source>Move Group %1</source>
        <translation>Gruppe %1 verschieben</translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation>Aufgabe hinzufügen</translation>
    </message>
    <message>
        <source>Delete Task %1</source>
        <translation>Aufgabe %1 löschen</translation>
    </message>
    <message>
        <source>Delete Overdue Tasks</source>
        <translation>Überfällige Aufgaben löschen</translation>
    </message>
    <message>
        <source>Move Task %1</source>
        <translation>Aufgabe %1 verschieben</translation>
    </message>
    <message>
        <source>Delete All Records</source>
        <translation>Alle Einträge löschen</translation>
    </message>
    <message>
        <source>Rename Task %1</source>
        <translation>Aufgabe %1 umbenennen</translation>
    </message>
    <message>
        <source>Rename Group %1</source>
        <translation>Gruppe %1 umbenennen</translation>
    </message>
    <message>
        <source>Remove Alert of %1</source>
        <translation>Erinnerung von %1 entfernen</translation>
    </message>
    <message>
        <source>Set Alert of %1</source>
        <translation>Erinnerung von %1 setzen</translation>
    </message>
</context>
<context>
    <name>NotebookMerge</name>
    <message>
        <source>the task &quot;%1&quot; was renamed differently on both sides</source>
        <translation>die Aufgabe „%1“ wurde auf beiden Seiten verschieden umbenannt</translation>
    </message>
    <message>
        <source>the group &quot;%1&quot; was renamed differently on both sides</source>
        <translation>die Gruppe „%1“ wurde auf beiden Seiten verschieden umbenannt</translation>
    </message>
    <message>
        <source>the group &quot;%1&quot; would hold %2 tasks</source>
        <translation>die Gruppe „%1“ hätte %2 Aufgaben</translation>
    </message>
    <message>
        <source>the notebook would hold %1 groups</source>
        <translation>das Notizbuch hätte %1 Gruppen</translation>
    </message>
</context>
<context>
    <name>NotebookStore</name>
    <message>
        <source>The program cannot run becouse %1</source>
        <translation>Das Programm kann nicht laufen: %1</translation>
    </message>
    <message>
        <source>Saving data. Please wait</source>
        <translation>Daten werden gespeichert. Bitte warten</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>The program cannot save changes becouse %1</source>
        <translation>Das Programm kann die Änderungen nicht speichern: %1</translation>
    </message>
    <message>
        <source>Text typed just before Jottero last ended was merged with the changes made to %1 elsewhere. These tasks hold both versions of some lines: %2</source>
        <translation>Text, der kurz vor dem letzten Ende von Jottero getippt wurde, wurde mit den anderswo an %1 gemachten Änderungen zusammengeführt. Diese Aufgaben enthalten von manchen Zeilen beide Fassungen: %2</translation>
    </message>
    <message>
        <source>the file was changed elsewhere meanwhile</source>
        <translation>die Datei wurde inzwischen anderswo geändert</translation>
    </message>
    <message>
        <source>the record of that text is damaged</source>
        <translation>die Aufzeichnung dieses Textes ist beschädigt</translation>
    </message>
    <message>
        <source>Text typed just before Jottero last ended could not be added to %1 (%2). It is kept in %3.</source>
        <translation>Text, der kurz vor dem letzten Ende von Jottero getippt wurde, konnte nicht in %1 übernommen werden (%2). Er ist in %3 aufbewahrt.</translation>
    </message>
</context>
<context>
    <name>OpenHelpContents</name>
    <message>
        <source>Unable to display Help Contents. Help file not found.</source>
        <translation>Der Hilfeinhalt kann nicht angezeigt werden. Die Hilfedatei wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Jottero - Options</source>
        <translation>Jottero - Optionen</translation>
    </message>
    <message>
        <source>Ignore alerts :</source>
        <translation>Erinnerungen ignorieren:</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>more than 2 weekdays old</source>
        <translation>älter als 2 Werktage</translation>
    </message>
    <message>
        <source>more than 1 week old</source>
        <translation>älter als 1 Woche</translation>
    </message>
    <message>
        <source>Delete tasks :</source>
        <translation>Aufgaben löschen:</translation>
    </message>
    <message>
        <source>1 week or more overdue</source>
        <translation>1 Woche oder mehr überfällig</translation>
    </message>
    <message>
        <source>1 month or more overdue</source>
        <translation>1 Monat oder mehr überfällig</translation>
    </message>
    <message>
        <source>Change Font</source>
        <translation>Schrift ändern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Remind me of due tasks when I log in</source>
        <translation>Bei der Anmeldung an fällige Aufgaben erinnern</translation>
    </message>
</context>
<context>
    <name>PrintCommand</name>
    <message>
        <source>Printing... Please wait.</source>
        <translation>Wird gedruckt... Bitte warten.</translation>
    </message>
    <message>
        <source>There is no default printer. Set one up in the system&apos;s printer settings and try again.</source>
        <translation>Es gibt keinen Standarddrucker. Richten Sie einen in den Druckereinstellungen des Systems ein und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The printer did not accept the task. Check the printer and try again.</source>
        <translation>Der Drucker hat die Aufgabe nicht angenommen. Prüfen Sie den Drucker und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Printing page %1... Please wait.</source>
        <translation>Seite %1 wird gedruckt... Bitte warten.</translation>
    </message>
    <message>
        <source>Nothing was printed: Jottero could not load its printing module. Installing Jottero again should bring it back.

%1</source>
        <translation>Es wurde nichts gedruckt: Jottero konnte sein Druckmodul nicht laden. Eine erneute Installation von Jottero sollte es wiederherstellen.

%1</translation>
    </message>
</context>
<context>
    <name>PrintModule</name>
    <message>
        <source>%1 was not found in %2.</source>
        <translation>%1 wurde in %2 nicht gefunden.</translation>
    </message>
    <message>
        <source>%1 is not Jottero&apos;s printing module.</source>
        <translation>%1 ist nicht Jotteros Druckmodul.</translation>
    </message>
</context>
<context>
    <name>PrintToDefault</name>
    <message>
        <source>Group:  </source>
        <translation>Gruppe:  </translation>
    </message>
    <message>
        <source>Task:  </source>
        <translation>Aufgabe:  </translation>
    </message>
    <message>
        <source>Alert Date:  </source>
        <translation>Erinnerungsdatum:  </translation>
    </message>
    <message>
        <source>Page </source>
        <translation>Seite </translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a character device</source>
        <translation>ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>ein blockorientiertes Gerät</translation>
    </message>
    <message>
        <source>not an ordinary file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1 is %2, not a regular file</source>
        <translation>%1 ist %2, keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the folder %1 is missing (%2)</source>
        <translation>der Ordner %1 fehlt (%2)</translation>
    </message>
    <message>
        <source>the folder of %1 does not allow new files (%2)</source>
        <translation>der Ordner von %1 erlaubt keine neuen Dateien (%2)</translation>
    </message>
    <message>
        <source>another program replaced %1 during the save</source>
        <translation>ein anderes Programm hat %1 während des Speicherns ersetzt</translation>
    </message>
    <message>
        <source>the previous version cannot be kept as %1 (%2)</source>
        <translation>die vorige Fassung kann nicht als %1 aufbewahrt werden (%2)</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The notebook in this folder is already open in another Jottero, which does not answer. Close that one, then start Jottero again.</source>
        <translation>Das Notizbuch in diesem Ordner ist schon in einem anderen Jottero geöffnet, das nicht antwortet. Schließen Sie jenes und starten Sie Jottero dann erneut.</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Alert Date. Click to set</source>
        <translation>Erinnerungsdatum. Zum Setzen klicken</translation>
    </message>
    <message>
        <source>Alert lamps</source>
        <translation>Erinnerungslampen</translation>
    </message>
    <message>
        <source>Resize the window</source>
        <translation>Fenstergröße ändern</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source> Alert:</source>
        <translation> Erinnerung:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>TabStrip</name>
    <message>
        <source>Right-click on a tab for options</source>
        <translation>Rechtsklick auf einen Reiter für Optionen</translation>
    </message>
    <message>
        <source>overdue</source>
        <translation>überfällig</translation>
    </message>
    <message>
        <source>due today</source>
        <translation>heute fällig</translation>
    </message>
    <message>
        <source>due tomorrow</source>
        <translation>morgen fällig</translation>
    </message>
</context>
<context>
    <name>VersionHistory</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the version cannot be compressed</source>
        <translation>die Fassung kann nicht komprimiert werden</translation>
    </message>
</context>
<context>
    <name>WelcomeWindow</name>
    <message>
        <source>Welcome to Jottero</source>
        <translation>Willkommen bei Jottero</translation>
    </message>
    <message>
        <source>Welcome to</source>
        <translation>Willkommen bei</translation>
    </message>
    <message>
        <source>Since you are using this program for the first time you may</source>
        <translation>Da Sie dieses Programm zum ersten Mal benutzen,</translation>
    </message>
    <message>
        <source>want to read a brief help text</source>
        <translation>möchten Sie vielleicht eine kurze Hilfe lesen</translation>
    </message>
    <message>
        <source>(If you choose not to you can always do it later)</source>
        <translation>(Wenn nicht, können Sie es jederzeit später tun)</translation>
    </message>
    <message>
        <source>Start using Jottero</source>
        <translation>Jottero jetzt benutzen</translation>
    </message>
    <message>
        <source>Read the help first</source>
        <translation>Zuerst die Hilfe lesen</translation>
    </message>
</context>
</TS>
