<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DataSize</name>
    <message>
        <source>size unknown</source>
        <translation>Größe unbekannt</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>for you &amp; all</source>
        <translation>für Sie &amp; alle</translation>
    </message>
    <message>
        <source>for you</source>
        <translation>für Sie</translation>
    </message>
    <message>
        <source>for all</source>
        <translation>für alle</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>%1, installed for you and for everyone</source>
        <translation>%1, installiert für Sie und für alle</translation>
    </message>
    <message>
        <source>%1, installed for you</source>
        <translation>%1, installiert für Sie</translation>
    </message>
    <message>
        <source>%1, installed for everyone</source>
        <translation>%1, installiert für alle</translation>
    </message>
</context>
<context>
    <name>rq::AlertDialog</name>
    <message>
        <source>Scroll the message</source>
        <translation>Meldung blättern</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Scroll the details sideways</source>
        <translation>Details seitwärts blättern</translation>
    </message>
    <message>
        <source>Scroll the details</source>
        <translation>Details blättern</translation>
    </message>
    <message>
        <source>Show Details...</source>
        <translation>Details zeigen …</translation>
    </message>
    <message>
        <source>Hide Details...</source>
        <translation>Details ausblenden …</translation>
    </message>
</context>
<context>
    <name>rq::CommandLine</name>
    <message>
        <source>No Installed Products Found</source>
        <translation>Keine installierten Produkte gefunden</translation>
    </message>
    <message>
        <source>%1 Installed Products Found</source>
        <translation>%1 installierte Produkte gefunden</translation>
    </message>
    <message>
        <source>No removal is held.</source>
        <translation>Keine Entfernung wird aufbewahrt.</translation>
    </message>
    <message>
        <source>No removal is held as &quot;%1&quot;; nothing was changed.</source>
        <translation>Keine Entfernung wird als „%1“ aufbewahrt; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The plug-ins were not removed: the administrator&apos;s password was not given.</source>
        <translation>Die Plug-ins wurden nicht entfernt: Das Administratorpasswort wurde nicht eingegeben.</translation>
    </message>
    <message>
        <source>Removed 1 product.</source>
        <translation>1 Produkt entfernt.</translation>
    </message>
    <message>
        <source>Removed %1 products.</source>
        <translation>%1 Produkte entfernt.</translation>
    </message>
    <message>
        <source>Standard output was closed; the removal went on to its end.</source>
        <translation>Die Standardausgabe wurde geschlossen; die Entfernung lief bis zu ihrem Ende weiter.</translation>
    </message>
    <message>
        <source>No installed product is named &quot;%1&quot;.</source>
        <translation>Kein installiertes Produkt heißt „%1“.</translation>
    </message>
    <message>
        <source>nothing was removed.</source>
        <translation>nichts wurde entfernt.</translation>
    </message>
    <message>
        <source>Nothing was removed.</source>
        <translation>Nichts wurde entfernt.</translation>
    </message>
    <message>
        <source>%1 of %2, %3 on disk.</source>
        <translation>%1 aus %2, %3 auf dem Datenträger.</translation>
    </message>
    <message>
        <source>1 bundle</source>
        <translation>1 Bundle</translation>
    </message>
    <message>
        <source>%1 bundles</source>
        <translation>%1 Bundles</translation>
    </message>
    <message>
        <source>1 product</source>
        <translation>1 Produkt</translation>
    </message>
    <message>
        <source>%1 products</source>
        <translation>%1 Produkte</translation>
    </message>
    <message>
        <source>Dry run: nothing was changed.</source>
        <translation>Probelauf: Nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Nothing was removed: without a terminal to ask on, a removal needs --yes.</source>
        <translation>Nichts wurde entfernt: Ohne ein Terminal für die Rückfrage braucht eine Entfernung --yes.</translation>
    </message>
    <message>
        <source>This action will remove %1 Quorvane plug-ins from your computer.</source>
        <translation>Diese Aktion entfernt %1 Quorvane-Plug-ins von Ihrem Computer.</translation>
    </message>
    <message>
        <source>Remove them? [y/N] </source>
        <translation>Entfernen? [y/N] </translation>
    </message>
    <message>
        <source>The removal goes on to its end; it cannot be stopped.</source>
        <translation>Die Entfernung läuft bis zu ihrem Ende; sie lässt sich nicht anhalten.</translation>
    </message>
    <message>
        <source>Try &apos;remove-quorvane --help&apos; for more.</source>
        <translation>Mehr mit „remove-quorvane --help“.</translation>
    </message>
    <message>
        <source>size unknown</source>
        <translation>Größe unbekannt</translation>
    </message>
    <message>
        <source>for you &amp; all</source>
        <translation>für Sie &amp; alle</translation>
    </message>
    <message>
        <source>for you</source>
        <translation>für Sie</translation>
    </message>
    <message>
        <source>for all</source>
        <translation>für alle</translation>
    </message>
    <message>
        <source>installed for you and for everyone (hosts load your own copy first)</source>
        <translation>installiert für Sie und für alle (Hosts laden zuerst Ihre eigene Kopie)</translation>
    </message>
    <message>
        <source>kept: %1 (%2)</source>
        <translation>bleibt: %1 (%2)</translation>
    </message>
    <message>
        <source>no bundle found</source>
        <translation>kein Bundle gefunden</translation>
    </message>
    <message>
        <source>Removed %1</source>
        <translation>Entfernt: %1</translation>
    </message>
    <message>
        <source>Already gone: %1</source>
        <translation>Schon fort: %1</translation>
    </message>
    <message>
        <source>Refused: %1 (%2)</source>
        <translation>Abgelehnt: %1 (%2)</translation>
    </message>
    <message>
        <source>Not removed: %1, now %2 (%3)</source>
        <translation>Nicht entfernt: %1, jetzt %2 (%3)</translation>
    </message>
    <message>
        <source>Not removed: %1 (%2)</source>
        <translation>Nicht entfernt: %1 (%2)</translation>
    </message>
    <message>
        <source>Unknown: %1 (%2)</source>
        <translation>Unbekannt: %1 (%2)</translation>
    </message>
    <message>
        <source>(left by an earlier removal)</source>
        <translation>(von einer früheren Entfernung übrig)</translation>
    </message>
    <message>
        <source>Lists and removes the Quorvane audio plug-ins installed on this computer. Without any argument, it opens its window instead.</source>
        <translation>Listet und entfernt die auf diesem Computer installierten Quorvane-Audio-Plug-ins. Ohne Argument öffnet es stattdessen sein Fenster.</translation>
    </message>
    <message>
        <source>List every installed product.</source>
        <translation>Jedes installierte Produkt auflisten.</translation>
    </message>
    <message>
        <source>Remove the products named.</source>
        <translation>Die genannten Produkte entfernen.</translation>
    </message>
    <message>
        <source>Remove every installed product.</source>
        <translation>Jedes installierte Produkt entfernen.</translation>
    </message>
    <message>
        <source>Show what the removal would take, and change nothing.</source>
        <translation>Zeigen, was die Entfernung nähme, und nichts ändern.</translation>
    </message>
    <message>
        <source>Remove without asking first.</source>
        <translation>Ohne Rückfrage entfernen.</translation>
    </message>
    <message>
        <source>Write JSON to standard output, and messages to standard error.</source>
        <translation>JSON auf die Standardausgabe schreiben, Meldungen auf die Standardfehlerausgabe.</translation>
    </message>
    <message>
        <source>With --list: the products&apos; names alone, one a line.</source>
        <translation>Mit --list: nur die Namen der Produkte, einer je Zeile.</translation>
    </message>
    <message>
        <source>List what earlier removals hold.</source>
        <translation>Auflisten, was frühere Entfernungen aufbewahren.</translation>
    </message>
    <message>
        <source>Put back what the removal ID holds (or only the products named).</source>
        <translation>Zurücklegen, was die Entfernung ID aufbewahrt (oder nur die genannten Produkte).</translation>
    </message>
    <message>
        <source>Delete for good what the removal ID holds.</source>
        <translation>Endgültig löschen, was die Entfernung ID aufbewahrt.</translation>
    </message>
    <message>
        <source>A product&apos;s name, exactly as listed.</source>
        <translation>Der Name eines Produkts, genau wie aufgelistet.</translation>
    </message>
    <message>
        <source>Say what to do: --list, --remove NAME..., --remove-all or --held.</source>
        <translation>Sagen Sie, was zu tun ist: --list, --remove NAME..., --remove-all oder --held.</translation>
    </message>
    <message>
        <source>Give one of %1, not several.</source>
        <translation>Geben Sie eines von %1 an, nicht mehrere.</translation>
    </message>
    <message>
        <source>%1 takes one ID.</source>
        <translation>%1 nimmt eine ID.</translation>
    </message>
    <message>
        <source>%1 takes no names; to remove some products, give --remove NAME...</source>
        <translation>%1 nimmt keine Namen; um einige Produkte zu entfernen, geben Sie --remove NAME... an</translation>
    </message>
    <message>
        <source>--remove needs the name of at least one product (see --list).</source>
        <translation>--remove braucht den Namen mindestens eines Produkts (siehe --list).</translation>
    </message>
    <message>
        <source>--dry-run goes with --remove or --remove-all.</source>
        <translation>--dry-run gehört zu --remove oder --remove-all.</translation>
    </message>
    <message>
        <source>--yes goes with --remove, --remove-all, --restore or --delete-held.</source>
        <translation>--yes gehört zu --remove, --remove-all, --restore oder --delete-held.</translation>
    </message>
    <message>
        <source>--names goes with --list.</source>
        <translation>--names gehört zu --list.</translation>
    </message>
    <message>
        <source>--names and --json do not go together.</source>
        <translation>--names und --json gehen nicht zusammen.</translation>
    </message>
    <message>
        <source>Removed %1 of %2 bundles</source>
        <translation>%1 von %2 Bundles entfernt</translation>
    </message>
    <message>
        <source>Plug-in bundles it was removing that still wait in a hidden folder: %1. The next removal finishes them; --remove-all finishes them even when nothing is listed.</source>
        <translation>Plug-in-Bundles, die sie gerade entfernte und die noch in einem versteckten Ordner warten: %1. Die nächste Entfernung schließt sie ab; --remove-all schließt sie ab, auch wenn nichts aufgelistet ist.</translation>
    </message>
    <message>
        <source>Finish the interrupted removal, deleting the bundles it left? [y/N] </source>
        <translation>Die unterbrochene Entfernung abschließen und die übrig gebliebenen Bundles löschen? [y/N] </translation>
    </message>
    <message>
        <source>Removed %1 (held, so that it can be restored)</source>
        <translation>Entfernt: %1 (aufbewahrt, damit es wiederhergestellt werden kann)</translation>
    </message>
    <message>
        <source>Restored %1</source>
        <translation>Wiederhergestellt: %1</translation>
    </message>
    <message>
        <source>%1, removed %2, %3:</source>
        <translation>%1, entfernt %2, %3:</translation>
    </message>
    <message>
        <source>The removal %1 holds no product named &quot;%2&quot;.</source>
        <translation>Die Entfernung %1 hält kein Produkt namens „%2“.</translation>
    </message>
    <message>
        <source>Nothing was changed.</source>
        <translation>Nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Nothing was deleted: without a terminal to ask on, this needs --yes.</source>
        <translation>Nichts wurde gelöscht: ohne ein Terminal für die Rückfrage braucht dies --yes.</translation>
    </message>
    <message>
        <source>Delete what the removal %1 holds for good (%2)? It cannot be undone. [y/N] </source>
        <translation>Was die Entfernung %1 hält, endgültig löschen (%2)? Das lässt sich nicht rückgängig machen. [y/N] </translation>
    </message>
    <message>
        <source>Nothing was deleted.</source>
        <translation>Nichts wurde gelöscht.</translation>
    </message>
    <message>
        <source>Nothing was changed: the administrator&apos;s password was not given.</source>
        <translation>Nichts wurde geändert: das Passwort des Administrators wurde nicht eingegeben.</translation>
    </message>
</context>
<context>
    <name>rq::HeldRemovalsDialog</name>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Earlier Removals</source>
        <translation>Frühere Entfernungen</translation>
    </message>
    <message>
        <source>Held removals</source>
        <translation>Aufbewahrte Entfernungen</translation>
    </message>
    <message>
        <source>Removal</source>
        <translation>Entfernung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Scroll the held removals</source>
        <translation>Aufbewahrte Entfernungen blättern</translation>
    </message>
    <message>
        <source>Scroll the held removals sideways</source>
        <translation>Aufbewahrte Entfernungen seitwärts blättern</translation>
    </message>
    <message>
        <source>Restoring or deleting plug-ins that were installed for everyone asks for the administrator password; your own need none.</source>
        <translation>Plug-ins, die für alle installiert waren, wiederherzustellen oder zu löschen, fragt nach dem Administratorpasswort; Ihre eigenen brauchen keines.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Puts the ticked plug-ins back where they were</source>
        <translation>Legt die angekreuzten Plug-ins dorthin zurück, wo sie waren</translation>
    </message>
    <message>
        <source>Delete for Good...</source>
        <translation>Endgültig löschen …</translation>
    </message>
    <message>
        <source>Deletes the ticked plug-ins for good, freeing the room they take</source>
        <translation>Löscht die angekreuzten Plug-ins endgültig und gibt den Platz frei, den sie belegen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>1 product</source>
        <translation>1 Produkt</translation>
    </message>
    <message>
        <source>%1 products</source>
        <translation>%1 Produkte</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Held for more than 30 days: if you no longer need it, delete it for good.</source>
        <translation>Seit mehr als 30 Tagen aufbewahrt: Wenn Sie sie nicht mehr brauchen, löschen Sie sie endgültig.</translation>
    </message>
    <message>
        <source>Some of its plug-ins are no longer held: put back or deleted meanwhile.</source>
        <translation>Einige ihrer Plug-ins werden nicht mehr aufbewahrt: inzwischen zurückgelegt oder gelöscht.</translation>
    </message>
    <message>
        <source>Nothing is held: every earlier removal was put back or deleted for good.</source>
        <translation>Nichts wird aufbewahrt: Jede frühere Entfernung wurde zurückgelegt oder endgültig gelöscht.</translation>
    </message>
    <message>
        <source>Removed plug-ins are held until you delete them for good, taking %1. Tick a removal, or some of its products, to put them back where they were (Restore) or to free the room they take (Delete for Good).</source>
        <translation>Entfernte Plug-ins werden aufbewahrt, bis Sie sie endgültig löschen; sie belegen %1. Kreuzen Sie eine Entfernung oder einige ihrer Produkte an, um sie dorthin zurückzulegen, wo sie waren (Wiederherstellen), oder um den Platz freizugeben, den sie belegen (Endgültig löschen).</translation>
    </message>
    <message>
        <source>Removals held for more than 30 days are shown in bold. If you no longer need them, deleting them for good frees %1.</source>
        <translation>Entfernungen, die seit mehr als 30 Tagen aufbewahrt werden, sind fett gezeigt. Wenn Sie sie nicht mehr brauchen, gibt endgültiges Löschen %1 frei.</translation>
    </message>
</context>
<context>
    <name>rq::HeldText</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>the administrator password was not given</source>
        <translation>das Administratorpasswort wurde nicht eingegeben</translation>
    </message>
    <message>
        <source>the administrator&apos;s permission was not given</source>
        <translation>die Erlaubnis des Administrators wurde nicht erteilt</translation>
    </message>
    <message>
        <source>it could not be started</source>
        <translation>es ließ sich nicht starten</translation>
    </message>
    <message>
        <source>a plug-in of that name is installed again at %1; both are kept</source>
        <translation>ein Plug-in dieses Namens ist wieder unter %1 installiert; beide bleiben erhalten</translation>
    </message>
    <message>
        <source>its folder %1 is gone</source>
        <translation>sein Ordner %1 ist nicht mehr da</translation>
    </message>
    <message>
        <source>its folder %1 is not safe to work in</source>
        <translation>in seinem Ordner %1 lässt sich nicht sicher arbeiten</translation>
    </message>
    <message>
        <source>the restore stopped before it said what became of it; what is still held can be restored again</source>
        <translation>die Wiederherstellung hielt an, bevor sie sagte, was daraus wurde; was noch aufbewahrt wird, lässt sich erneut wiederherstellen</translation>
    </message>
    <message>
        <source>the deletion stopped before it said what became of it; what is still held can be deleted again</source>
        <translation>das Löschen hielt an, bevor es sagte, was daraus wurde; was noch aufbewahrt wird, lässt sich erneut löschen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1, held at %2: %3</source>
        <translation>%1, aufbewahrt unter %2: %3</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Put back: %1</source>
        <translation>Zurückgelegt: %1</translation>
    </message>
    <message>
        <source>Deleted for good: %1</source>
        <translation>Endgültig gelöscht: %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Still held: %1</source>
        <translation>Noch aufbewahrt: %1</translation>
    </message>
    <message>
        <source>No longer held (put back or deleted meanwhile): %1</source>
        <translation>Nicht mehr aufbewahrt (inzwischen zurückgelegt oder gelöscht): %1</translation>
    </message>
    <message>
        <source>Freed: %1.</source>
        <translation>Freigegeben: %1.</translation>
    </message>
    <message>
        <source>The plug-ins were put back</source>
        <translation>Die Plug-ins wurden zurückgelegt</translation>
    </message>
    <message>
        <source>The held plug-ins were deleted for good</source>
        <translation>Die aufbewahrten Plug-ins wurden endgültig gelöscht</translation>
    </message>
    <message>
        <source>Put back: %1.</source>
        <translation>Zurückgelegt: %1.</translation>
    </message>
    <message>
        <source>Deleted for good: %1.</source>
        <translation>Endgültig gelöscht: %1.</translation>
    </message>
    <message>
        <source>and %1 more products (see the details).</source>
        <translation>und %1 weitere Produkte (siehe die Details).</translation>
    </message>
    <message>
        <source>Put back completely: %1.</source>
        <translation>Vollständig zurückgelegt: %1.</translation>
    </message>
    <message>
        <source>Deleted for good completely: %1.</source>
        <translation>Vollständig und endgültig gelöscht: %1.</translation>
    </message>
    <message>
        <source>The plug-ins were not put back</source>
        <translation>Die Plug-ins wurden nicht zurückgelegt</translation>
    </message>
    <message>
        <source>The held plug-ins were not deleted</source>
        <translation>Die aufbewahrten Plug-ins wurden nicht gelöscht</translation>
    </message>
    <message>
        <source>%1 was not put back completely</source>
        <translation>%1 wurde nicht vollständig zurückgelegt</translation>
    </message>
    <message>
        <source>%1 was not deleted completely</source>
        <translation>%1 wurde nicht vollständig gelöscht</translation>
    </message>
    <message>
        <source>%1 products were not put back completely</source>
        <translation>%1 Produkte wurden nicht vollständig zurückgelegt</translation>
    </message>
    <message>
        <source>%1 products were not deleted completely</source>
        <translation>%1 Produkte wurden nicht vollständig gelöscht</translation>
    </message>
    <message>
        <source>Held over 30 days: %1</source>
        <translation>Über 30 Tage aufbewahrt: %1</translation>
    </message>
    <message>
        <source>Earlier removals: %1</source>
        <translation>Frühere Entfernungen: %1</translation>
    </message>
    <message>
        <source>Removed plug-ins that can be put back, taking %1. Opens the list of earlier removals, to restore them or delete them for good.</source>
        <translation>Entfernte Plug-ins, die sich zurücklegen lassen; sie belegen %1. Öffnet die Liste der früheren Entfernungen, um sie wiederherzustellen oder endgültig zu löschen.</translation>
    </message>
    <message>
        <source>Some have been held for more than 30 days: if you no longer need them, delete them for good.</source>
        <translation>Einige werden seit mehr als 30 Tagen aufbewahrt: Wenn Sie sie nicht mehr brauchen, löschen Sie sie endgültig.</translation>
    </message>
    <message>
        <source>today</source>
        <translation>heute</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation>vor %1 Tagen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete for Good</source>
        <translation>Endgültig löschen</translation>
    </message>
    <message>
        <source>Deleting 1 held product for good</source>
        <translation>1 aufbewahrtes Produkt wird endgültig gelöscht</translation>
    </message>
    <message>
        <source>Deleting %1 held products for good</source>
        <translation>%1 aufbewahrte Produkte werden endgültig gelöscht</translation>
    </message>
    <message>
        <source>They cannot be put back afterwards. Deleting them frees %1.</source>
        <translation>Danach lassen sie sich nicht mehr zurücklegen. Das Löschen gibt %1 frei.</translation>
    </message>
    <message>
        <source>Some were installed for everyone: deleting them asks for the administrator password.</source>
        <translation>Einige waren für alle installiert: Sie zu löschen, fragt nach dem Administratorpasswort.</translation>
    </message>
</context>
<context>
    <name>rq::Product</name>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Select %1 for removal</source>
        <translation>%1 zum Entfernen auswählen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>rq::RemovalProgress</name>
    <message>
        <source>Removing</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>The product being removed</source>
        <translation>Das Produkt, das gerade entfernt wird</translation>
    </message>
    <message>
        <source>Waiting for authorization...</source>
        <translation>Warten auf die Berechtigung …</translation>
    </message>
    <message>
        <source>Finishing the interrupted removal...</source>
        <translation>Die unterbrochene Entfernung wird abgeschlossen …</translation>
    </message>
    <message>
        <source>Removed %1 of %2 bundles</source>
        <translation>%1 von %2 Bundles entfernt</translation>
    </message>
    <message>
        <source>%1 of %2 products done</source>
        <translation>%1 von %2 Produkten fertig</translation>
    </message>
    <message>
        <source>The removal goes on to its end; it cannot be stopped.</source>
        <translation>Die Entfernung läuft bis zu ihrem Ende; sie lässt sich nicht anhalten.</translation>
    </message>
    <message>
        <source>The window closes once it is over.</source>
        <translation>Das Fenster schließt sich, sobald sie vorbei ist.</translation>
    </message>
    <message>
        <source>Restoring</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Deleting for good</source>
        <translation>Endgültig löschen</translation>
    </message>
    <message>
        <source>The product being put back</source>
        <translation>Das Produkt, das gerade zurückgelegt wird</translation>
    </message>
    <message>
        <source>The product being deleted for good</source>
        <translation>Das Produkt, das gerade endgültig gelöscht wird</translation>
    </message>
    <message>
        <source>Put back %1 of %2 bundles</source>
        <translation>%1 von %2 Bundles zurückgelegt</translation>
    </message>
    <message>
        <source>Deleted %1 of %2 bundles</source>
        <translation>%1 von %2 Bundles gelöscht</translation>
    </message>
    <message>
        <source>The restore goes on to its end; it cannot be stopped.</source>
        <translation>Die Wiederherstellung läuft bis zu ihrem Ende; sie lässt sich nicht anhalten.</translation>
    </message>
    <message>
        <source>The deletion goes on to its end; it cannot be stopped.</source>
        <translation>Das Löschen läuft bis zu seinem Ende; es lässt sich nicht anhalten.</translation>
    </message>
</context>
<context>
    <name>rq::RemovalText</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>not an absolute path</source>
        <translation>kein absoluter Pfad</translation>
    </message>
    <message>
        <source>it is not a plug-in of the maker&apos;s folders</source>
        <translation>es ist kein Plug-in aus den Ordnern des Herstellers</translation>
    </message>
    <message>
        <source>not an entry directly inside a plug-in folder</source>
        <translation>kein Eintrag direkt in einem Plug-in-Ordner</translation>
    </message>
    <message>
        <source>not a bundle name</source>
        <translation>kein Bundle-Name</translation>
    </message>
    <message>
        <source>the plug-in folder is not safe to work in: %1</source>
        <translation>im Plug-in-Ordner lässt sich nicht sicher arbeiten: %1</translation>
    </message>
    <message>
        <source>its folder is not safe to work in</source>
        <translation>in seinem Ordner lässt sich nicht sicher arbeiten</translation>
    </message>
    <message>
        <source>another removal is still running</source>
        <translation>eine andere Entfernung läuft noch</translation>
    </message>
    <message>
        <source>another removal was still running; try again once it is over</source>
        <translation>eine andere Entfernung lief noch; versuchen Sie es erneut, wenn sie vorbei ist</translation>
    </message>
    <message>
        <source>the removal&apos;s lock %1 cannot be taken</source>
        <translation>die Sperre %1 der Entfernung lässt sich nicht setzen</translation>
    </message>
    <message>
        <source>the removal could not begin</source>
        <translation>die Entfernung konnte nicht beginnen</translation>
    </message>
    <message>
        <source>another file system is mounted at or inside it</source>
        <translation>ein anderes Dateisystem ist dort oder darin eingehängt</translation>
    </message>
    <message>
        <source>another disk is attached inside it</source>
        <translation>ein anderer Datenträger ist darin eingehängt</translation>
    </message>
    <message>
        <source>the table of mounted file systems cannot be read</source>
        <translation>die Tabelle der eingehängten Dateisysteme lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>the removal could not check the disks</source>
        <translation>die Entfernung konnte die Datenträger nicht prüfen</translation>
    </message>
    <message>
        <source>another maker&apos;s component: %1</source>
        <translation>Komponente eines anderen Herstellers: %1</translation>
    </message>
    <message>
        <source>it belongs to another maker</source>
        <translation>es gehört einem anderen Hersteller</translation>
    </message>
    <message>
        <source>another maker&apos;s component: manufacturer code &apos;%1&apos;</source>
        <translation>Komponente eines anderen Herstellers: Herstellercode &apos;%1&apos;</translation>
    </message>
    <message>
        <source>none of the maker&apos;s own plug-ins carries its name</source>
        <translation>keines der eigenen Plug-ins des Herstellers trägt seinen Namen</translation>
    </message>
    <message>
        <source>it is not one of the maker&apos;s plug-ins: its own files do not name the maker</source>
        <translation>es ist keines der Plug-ins des Herstellers: seine eigenen Dateien nennen den Hersteller nicht</translation>
    </message>
    <message>
        <source>it could not be moved out of its folder</source>
        <translation>es ließ sich nicht aus seinem Ordner verschieben</translation>
    </message>
    <message>
        <source>entries kept appearing in it faster than they could be deleted</source>
        <translation>darin erschienen immer wieder Einträge, schneller als sie sich löschen ließen</translation>
    </message>
    <message>
        <source>another program kept adding files to it</source>
        <translation>ein anderes Programm fügte immer wieder Dateien hinzu</translation>
    </message>
    <message>
        <source>the removal ran out of memory</source>
        <translation>der Entfernung ging der Speicher aus</translation>
    </message>
    <message>
        <source>the computer ran out of memory</source>
        <translation>dem Computer ging der Speicher aus</translation>
    </message>
    <message>
        <source>the list of paths could not be read</source>
        <translation>die Liste der Pfade ließ sich nicht lesen</translation>
    </message>
    <message>
        <source>the removal ended before it said what became of it</source>
        <translation>die Entfernung endete, bevor sie sagte, was daraus wurde</translation>
    </message>
    <message>
        <source>the removal stopped before it finished</source>
        <translation>die Entfernung hielt an, bevor sie fertig war</translation>
    </message>
    <message>
        <source>installed by the package %1; remove it with your package manager</source>
        <translation>vom Paket %1 installiert; entfernen Sie es mit Ihrer Paketverwaltung</translation>
    </message>
    <message>
        <source>a software package installed it; remove it with your package manager</source>
        <translation>ein Softwarepaket hat es installiert; entfernen Sie es mit Ihrer Paketverwaltung</translation>
    </message>
    <message>
        <source>in %1, a folder for everyone that this program does not remove from</source>
        <translation>in %1, einem Ordner für alle, aus dem dieses Programm nichts entfernt</translation>
    </message>
    <message>
        <source>this program does not remove from its folder</source>
        <translation>aus seinem Ordner entfernt dieses Programm nichts</translation>
    </message>
    <message>
        <source>it changed since it was listed: it is no longer the product&apos;s plug-in, or its folder is no longer safe to work in</source>
        <translation>es hat sich geändert, seit es aufgelistet wurde: Es ist nicht mehr das Plug-in des Produkts, oder in seinem Ordner lässt sich nicht mehr sicher arbeiten</translation>
    </message>
    <message>
        <source>it changed since it was listed</source>
        <translation>es hat sich geändert, seit es aufgelistet wurde</translation>
    </message>
    <message>
        <source>it now carries another product&apos;s name, %1</source>
        <translation>es trägt jetzt den Namen eines anderen Produkts, %1</translation>
    </message>
    <message>
        <source>it now carries another product&apos;s name</source>
        <translation>es trägt jetzt den Namen eines anderen Produkts</translation>
    </message>
    <message>
        <source>a read-only file system</source>
        <translation>ein schreibgeschütztes Dateisystem</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>a busy mount</source>
        <translation>ein belegter Einhängepunkt</translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation>es wird gerade benutzt</translation>
    </message>
    <message>
        <source>another file system is mounted inside it</source>
        <translation>darin ist ein anderes Dateisystem eingehängt</translation>
    </message>
    <message>
        <source>folders nested too deeply</source>
        <translation>zu tief verschachtelte Ordner</translation>
    </message>
    <message>
        <source>its folders are nested too deeply</source>
        <translation>seine Ordner sind zu tief verschachtelt</translation>
    </message>
    <message>
        <source>the system did not allow it</source>
        <translation>das System hat es nicht erlaubt</translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation>der Datenträger ließ sich nicht lesen oder beschreiben</translation>
    </message>
    <message>
        <source>[... %1 bytes left out ...]</source>
        <translation>[… %1 Bytes ausgelassen …]</translation>
    </message>
    <message>
        <source>locked: `chattr -i` unlocks it</source>
        <translation>gesperrt: `chattr -i` entsperrt es</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>a file inside is locked</source>
        <translation>eine Datei darin ist gesperrt</translation>
    </message>
    <message>
        <source>the system would not let it go</source>
        <translation>das System gab es nicht frei</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>partly deleted by an earlier removal, and put back in its folder: %1</source>
        <translation>von einer früheren Entfernung teilweise gelöscht und in seinen Ordner zurückgelegt: %1</translation>
    </message>
    <message>
        <source>partly deleted, and put back in its folder: %1</source>
        <translation>teilweise gelöscht und in seinen Ordner zurückgelegt: %1</translation>
    </message>
    <message>
        <source>partly deleted where it stands: %1</source>
        <translation>an Ort und Stelle teilweise gelöscht: %1</translation>
    </message>
    <message>
        <source>partly deleted by an earlier removal: %1</source>
        <translation>von einer früheren Entfernung teilweise gelöscht: %1</translation>
    </message>
    <message>
        <source>partly deleted: %1</source>
        <translation>teilweise gelöscht: %1</translation>
    </message>
    <message>
        <source>%1 (the rest of the removal&apos;s report on it was cut)</source>
        <translation>%1 (der Rest des Berichts der Entfernung darüber wurde abgeschnitten)</translation>
    </message>
    <message>
        <source>installed for you and for everyone (hosts load your own copy first); every copy goes:</source>
        <translation>installiert für Sie und für alle (Hosts laden zuerst Ihre eigene Kopie); jede Kopie wird entfernt:</translation>
    </message>
    <message>
        <source>kept: %1 (%2)</source>
        <translation>bleibt: %1 (%2)</translation>
    </message>
    <message>
        <source>no bundle found</source>
        <translation>kein Bundle gefunden</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>another bundle of the same name: %1</source>
        <translation>ein anderes Bundle gleichen Namens: %1</translation>
    </message>
    <message>
        <source>%1, now %2: %3</source>
        <translation>%1, jetzt %2: %3</translation>
    </message>
    <message>
        <source>%1: the removal ended before it said what became of it</source>
        <translation>%1: die Entfernung endete, bevor sie sagte, was daraus wurde</translation>
    </message>
    <message>
        <source>%1 (partly removed; the rest waits in a hidden folder, which the next removal finishes)</source>
        <translation>%1 (teilweise entfernt; der Rest wartet in einem versteckten Ordner, den die nächste Entfernung abschließt)</translation>
    </message>
    <message>
        <source>%1 (the removal stopped before it said; if it was interrupted, the next removal finishes it)</source>
        <translation>%1 (die Entfernung hielt an, bevor sie es sagte; wurde sie unterbrochen, schließt die nächste Entfernung es ab)</translation>
    </message>
    <message>
        <source>Another %1 plug-in of this name is still installed, so it is listed again.</source>
        <translation>Ein anderes %1-Plug-in dieses Namens ist noch installiert, daher wird es wieder aufgelistet.</translation>
    </message>
    <message>
        <source>It is listed again.</source>
        <translation>Es wird wieder aufgelistet.</translation>
    </message>
    <message>
        <source>Removed: %1</source>
        <translation>Entfernt: %1</translation>
    </message>
    <message>
        <source>Still there: %1</source>
        <translation>Noch da: %1</translation>
    </message>
    <message>
        <source>The administrator&apos;s permission was not given: the password was not accepted, or no password dialog could be shown. Nothing was removed.</source>
        <translation>Die Erlaubnis des Administrators wurde nicht erteilt: Das Passwort wurde nicht angenommen, oder es ließ sich kein Passwortdialog zeigen. Nichts wurde entfernt.</translation>
    </message>
    <message>
        <source>The removal could not be started. Nothing was removed.</source>
        <translation>Die Entfernung ließ sich nicht starten. Nichts wurde entfernt.</translation>
    </message>
    <message>
        <source>The plug-ins were not removed</source>
        <translation>Die Plug-ins wurden nicht entfernt</translation>
    </message>
    <message>
        <source>and %1 more products (see the details).</source>
        <translation>und %1 weitere Produkte (siehe die Details).</translation>
    </message>
    <message>
        <source>Removed completely: %1.</source>
        <translation>Vollständig entfernt: %1.</translation>
    </message>
    <message>
        <source>Not found, so no longer listed: %1.</source>
        <translation>Nicht gefunden, daher nicht mehr aufgelistet: %1.</translation>
    </message>
    <message>
        <source>What an earlier, interrupted removal left could not all be deleted (see the details).</source>
        <translation>Was eine frühere, unterbrochene Entfernung übrig ließ, ließ sich nicht ganz löschen (siehe die Details).</translation>
    </message>
    <message>
        <source>Left by an earlier removal:</source>
        <translation>Von einer früheren Entfernung übrig:</translation>
    </message>
    <message>
        <source>An earlier removal&apos;s leftovers were not all deleted</source>
        <translation>Die Reste einer früheren Entfernung wurden nicht alle gelöscht</translation>
    </message>
    <message>
        <source>%1 was not removed completely</source>
        <translation>%1 wurde nicht vollständig entfernt</translation>
    </message>
    <message>
        <source>%1 products were not removed completely</source>
        <translation>%1 Produkte wurden nicht vollständig entfernt</translation>
    </message>
    <message>
        <source>Nothing was removed</source>
        <translation>Nichts wurde entfernt</translation>
    </message>
    <message>
        <source>No plug-in of these products was found on this computer.</source>
        <translation>Kein Plug-in dieser Produkte wurde auf diesem Computer gefunden.</translation>
    </message>
    <message>
        <source>The plug-ins were removed</source>
        <translation>Die Plug-ins wurden entfernt</translation>
    </message>
    <message>
        <source>Removed: %1.</source>
        <translation>Entfernt: %1.</translation>
    </message>
    <message>
        <source>An earlier removal was interrupted</source>
        <translation>Eine frühere Entfernung wurde unterbrochen</translation>
    </message>
    <message>
        <source>Plug-in bundles it was removing that still wait in a hidden folder: %1. Finish now deletes them; it asks for the administrator password. Otherwise the next removal finishes them.</source>
        <translation>Plug-in-Bundles, die sie gerade entfernte und die noch in einem versteckten Ordner warten: %1. „Jetzt abschließen“ löscht sie; dafür wird das Administratorpasswort abgefragt. Sonst schließt die nächste Entfernung sie ab.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Finish now</source>
        <translation>Jetzt abschließen</translation>
    </message>
    <message>
        <source>The interrupted removal was not finished</source>
        <translation>Die unterbrochene Entfernung wurde nicht abgeschlossen</translation>
    </message>
    <message>
        <source>Nothing was deleted.</source>
        <translation>Nichts wurde gelöscht.</translation>
    </message>
    <message>
        <source>The interrupted removal is finished</source>
        <translation>Die unterbrochene Entfernung ist abgeschlossen</translation>
    </message>
    <message>
        <source>Plug-in bundles it left that are now deleted: %1.</source>
        <translation>Plug-in-Bundles, die sie übrig ließ und die jetzt gelöscht sind: %1.</translation>
    </message>
    <message>
        <source>the user with the number %1</source>
        <translation>dem Benutzer mit der Nummer %1</translation>
    </message>
    <message>
        <source>%1 belongs to %2, not to the administrator (root).</source>
        <translation>%1 gehört %2, nicht dem Administrator (root).</translation>
    </message>
    <message>
        <source>Users other than its owner can change %1.</source>
        <translation>Andere Benutzer als sein Eigentümer können %1 ändern.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>%1 cannot be checked: %2.</source>
        <translation>%1 lässt sich nicht prüfen: %2.</translation>
    </message>
    <message>
        <source>The plug-ins in %1 are not listed, and nothing in it is removed: %2 Another program could then change what is removed behind the removal&apos;s back.</source>
        <translation>Die Plug-ins in %1 werden nicht aufgelistet, und nichts darin wird entfernt: %2 Ein anderes Programm könnte sonst hinter dem Rücken der Entfernung ändern, was entfernt wird.</translation>
    </message>
    <message>
        <source>To make it safe, an administrator can give it to root, in a terminal:</source>
        <translation>Damit es sicher wird, kann ein Administrator es in einem Terminal root übergeben:</translation>
    </message>
    <message>
        <source>To make it safe, an administrator can take away the others&apos; right to change it, in a terminal:</source>
        <translation>Damit es sicher wird, kann ein Administrator den anderen in einem Terminal das Recht nehmen, es zu ändern:</translation>
    </message>
    <message>
        <source>To make it safe, an administrator can move the plug-ins to a folder that only root can change, and link %1 there.</source>
        <translation>Damit es sicher wird, kann ein Administrator die Plug-ins in einen Ordner verschieben, den nur root ändern kann, und %1 dorthin verknüpfen.</translation>
    </message>
    <message>
        <source>Then open this window again.</source>
        <translation>Öffnen Sie dieses Fenster danach erneut.</translation>
    </message>
    <message>
        <source>The VST folder is not listed</source>
        <translation>Der VST-Ordner wird nicht aufgelistet</translation>
    </message>
    <message>
        <source>A plug-in folder is not listed</source>
        <translation>Ein Plug-in-Ordner wird nicht aufgelistet</translation>
    </message>
    <message>
        <source>%1 plug-in folders are not listed</source>
        <translation>%1 Plug-in-Ordner werden nicht aufgelistet</translation>
    </message>
    <message>
        <source>These folders are not safe to work in, so their plug-ins are not listed and nothing in them is removed:</source>
        <translation>In diesen Ordnern lässt sich nicht sicher arbeiten; ihre Plug-ins werden daher nicht aufgelistet, und nichts darin wird entfernt:</translation>
    </message>
    <message>
        <source>Not every plug-in is listed</source>
        <translation>Nicht jedes Plug-in wird aufgelistet</translation>
    </message>
    <message>
        <source>Entries of %1 that are not listed: %2. The folder holds more, or larger, bundles than the window reads. Once a removal is over, the list takes in those that then fit.</source>
        <translation>Nicht aufgelistete Einträge von %1: %2. Der Ordner enthält mehr oder größere Bundles, als das Fenster liest. Ist eine Entfernung vorbei, nimmt die Liste die auf, die dann passen.</translation>
    </message>
    <message>
        <source>it could not be set aside to be put back later, so it was left where it is</source>
        <translation>es ließ sich nicht beiseitelegen, um später zurückgelegt zu werden, und blieb daher, wo es ist</translation>
    </message>
    <message>
        <source>it could not be set aside to be put back later</source>
        <translation>es ließ sich nicht beiseitelegen, um später zurückgelegt zu werden</translation>
    </message>
    <message>
        <source>another bundle of its name is in its place now; both are kept, and this one stays held</source>
        <translation>an seiner Stelle liegt jetzt ein anderes Bundle seines Namens; beide bleiben erhalten, und dieses wird weiter aufbewahrt</translation>
    </message>
    <message>
        <source>a plug-in of that name is installed again; both are kept</source>
        <translation>ein Plug-in dieses Namens ist wieder installiert; beide bleiben erhalten</translation>
    </message>
    <message>
        <source>the folder it lay in is gone, so it stays held</source>
        <translation>der Ordner, in dem es lag, ist nicht mehr da; es wird daher weiter aufbewahrt</translation>
    </message>
    <message>
        <source>its folder is gone</source>
        <translation>sein Ordner ist nicht mehr da</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>All together: %1</source>
        <translation>Zusammen: %1</translation>
    </message>
    <message>
        <source>Held until you delete them for good, which frees %1.</source>
        <translation>Aufbewahrt, bis Sie sie endgültig löschen, was %1 freigibt.</translation>
    </message>
    <message>
        <source>Freed: %1.</source>
        <translation>Freigegeben: %1.</translation>
    </message>
</context>
<context>
    <name>rq::RemoveQuorvane</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Deleting %1 Products</source>
        <translation>%1 Produkte werden gelöscht</translation>
    </message>
    <message>
        <source>This action will remove %1 Quorvane plug-ins from your computer.</source>
        <translation>Diese Aktion entfernt %1 Quorvane-Plug-ins von Ihrem Computer.</translation>
    </message>
    <message>
        <source>Installed products</source>
        <translation>Installierte Produkte</translation>
    </message>
    <message>
        <source>Select all products</source>
        <translation>Alle Produkte auswählen</translation>
    </message>
    <message>
        <source>All Products</source>
        <translation>Alle Produkte</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Scroll the product list</source>
        <translation>Produktliste blättern</translation>
    </message>
    <message>
        <source>Not listed, because it is not safe to work in:</source>
        <translation>Nicht aufgelistet, weil sich darin nicht sicher arbeiten lässt:</translation>
    </message>
    <message>
        <source>No Quorvane plug-ins were found in:</source>
        <translation>Keine Quorvane-Plug-ins gefunden in:</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <source>%1 Installed Products Found</source>
        <translation>%1 installierte Produkte gefunden</translation>
    </message>
    <message>
        <source>No Installed Products Found</source>
        <translation>Keine installierten Produkte gefunden</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Nothing of that removal is held any more</source>
        <translation>Von dieser Entfernung wird nichts mehr aufbewahrt</translation>
    </message>
    <message>
        <source>Its plug-ins were put back or deleted for good meanwhile.</source>
        <translation>Ihre Plug-ins wurden inzwischen zurückgelegt oder endgültig gelöscht.</translation>
    </message>
</context>
</TS>
