<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>DataSize</name>
    <message>
        <source>size unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>for you &amp; all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, installed for you and for everyone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, installed for you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, installed for everyone</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rq::AlertDialog</name>
    <message>
        <source>Scroll the message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll the details sideways</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll the details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Details...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Details...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rq::CommandLine</name>
    <message>
        <source>No Installed Products Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Installed Products Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No removal is held.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No removal is held as &quot;%1&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plug-ins were not removed: the administrator&apos;s password was not given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed 1 product.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed %1 products.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard output was closed; the removal went on to its end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No installed product is named &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2, %3 on disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 bundle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 bundles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 products</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry run: nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was removed: without a terminal to ask on, a removal needs --yes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This action will remove %1 Quorvane plug-ins from your computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove them? [y/N] </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The removal goes on to its end; it cannot be stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;remove-quorvane --help&apos; for more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>size unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for you &amp; all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>installed for you and for everyone (hosts load your own copy first)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kept: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no bundle found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already gone: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not removed: %1, now %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not removed: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(left by an earlier removal)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists and removes the Quorvane audio plug-ins installed on this computer. Without any argument, it opens its window instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List every installed product.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the products named.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove every installed product.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show what the removal would take, and change nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove without asking first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write JSON to standard output, and messages to standard error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --list: the products&apos; names alone, one a line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List what earlier removals hold.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put back what the removal ID holds (or only the products named).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete for good what the removal ID holds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A product&apos;s name, exactly as listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Say what to do: --list, --remove NAME..., --remove-all or --held.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give one of %1, not several.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes one ID.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes no names; to remove some products, give --remove NAME...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--remove needs the name of at least one product (see --list).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--dry-run goes with --remove or --remove-all.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--yes goes with --remove, --remove-all, --restore or --delete-held.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--names goes with --list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--names and --json do not go together.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed %1 of %2 bundles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plug-in bundles it was removing that still wait in a hidden folder: %1. The next removal finishes them; --remove-all finishes them even when nothing is listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish the interrupted removal, deleting the bundles it left? [y/N] </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed %1 (held, so that it can be restored)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restored %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, removed %2, %3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The removal %1 holds no product named &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was deleted: without a terminal to ask on, this needs --yes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete what the removal %1 holds for good (%2)? It cannot be undone. [y/N] </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was changed: the administrator&apos;s password was not given.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rq::HeldRemovalsDialog</name>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier Removals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held removals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll the held removals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll the held removals sideways</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring or deleting plug-ins that were installed for everyone asks for the administrator password; your own need none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Puts the ticked plug-ins back where they were</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete for Good...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deletes the ticked plug-ins for good, freeing the room they take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 products</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held for more than 30 days: if you no longer need it, delete it for good.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some of its plug-ins are no longer held: put back or deleted meanwhile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing is held: every earlier removal was put back or deleted for good.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed plug-ins are held until you delete them for good, taking %1. Tick a removal, or some of its products, to put them back where they were (Restore) or to free the room they take (Delete for Good).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removals held for more than 30 days are shown in bold. If you no longer need them, deleting them for good frees %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rq::HeldText</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the administrator password was not given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the administrator&apos;s permission was not given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a plug-in of that name is installed again at %1; both are kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its folder %1 is gone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its folder %1 is not safe to work in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the restore stopped before it said what became of it; what is still held can be restored again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the deletion stopped before it said what became of it; what is still held can be deleted again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, held at %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put back: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted for good: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still held: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No longer held (put back or deleted meanwhile): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plug-ins were put back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The held plug-ins were deleted for good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put back: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted for good: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more products (see the details).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put back completely: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted for good completely: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plug-ins were not put back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The held plug-ins were not deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not put back completely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not deleted completely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 products were not put back completely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 products were not deleted completely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held over 30 days: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier removals: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed plug-ins that can be put back, taking %1. Opens the list of earlier removals, to restore them or delete them for good.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some have been held for more than 30 days: if you no longer need them, delete them for good.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete for Good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting 1 held product for good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting %1 held products for good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>They cannot be put back afterwards. Deleting them frees %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some were installed for everyone: deleting them asks for the administrator password.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rq::Product</name>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select %1 for removal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rq::RemovalProgress</name>
    <message>
        <source>Removing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The product being removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for authorization...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finishing the interrupted removal...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed %1 of %2 bundles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 products done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The removal goes on to its end; it cannot be stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The window closes once it is over.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting for good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The product being put back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The product being deleted for good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put back %1 of %2 bundles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted %1 of %2 bundles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The restore goes on to its end; it cannot be stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The deletion goes on to its end; it cannot be stopped.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rq::RemovalText</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an absolute path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a plug-in of the maker&apos;s folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an entry directly inside a plug-in folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a bundle name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the plug-in folder is not safe to work in: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its folder is not safe to work in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another removal is still running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another removal was still running; try again once it is over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the removal&apos;s lock %1 cannot be taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the removal could not begin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another file system is mounted at or inside it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another disk is attached inside it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the table of mounted file systems cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the removal could not check the disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another maker&apos;s component: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it belongs to another maker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another maker&apos;s component: manufacturer code &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none of the maker&apos;s own plug-ins carries its name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not one of the maker&apos;s plug-ins: its own files do not name the maker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not be moved out of its folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>entries kept appearing in it faster than they could be deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program kept adding files to it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the removal ran out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the computer ran out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the list of paths could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the removal ended before it said what became of it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the removal stopped before it finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>installed by the package %1; remove it with your package manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a software package installed it; remove it with your package manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in %1, a folder for everyone that this program does not remove from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this program does not remove from its folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it changed since it was listed: it is no longer the product&apos;s plug-in, or its folder is no longer safe to work in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it changed since it was listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it now carries another product&apos;s name, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it now carries another product&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a read-only file system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a busy mount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another file system is mounted inside it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folders nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its folders are nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the system did not allow it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[... %1 bytes left out ...]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>locked: `chattr -i` unlocks it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file inside is locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the system would not let it go</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>partly deleted by an earlier removal, and put back in its folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>partly deleted, and put back in its folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>partly deleted where it stands: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>partly deleted by an earlier removal: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>partly deleted: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (the rest of the removal&apos;s report on it was cut)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>installed for you and for everyone (hosts load your own copy first); every copy goes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kept: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no bundle found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another bundle of the same name: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, now %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the removal ended before it said what became of it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (partly removed; the rest waits in a hidden folder, which the next removal finishes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (the removal stopped before it said; if it was interrupted, the next removal finishes it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another %1 plug-in of this name is still installed, so it is listed again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is listed again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still there: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The administrator&apos;s permission was not given: the password was not accepted, or no password dialog could be shown. Nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The removal could not be started. Nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plug-ins were not removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more products (see the details).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed completely: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not found, so no longer listed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What an earlier, interrupted removal left could not all be deleted (see the details).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left by an earlier removal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An earlier removal&apos;s leftovers were not all deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not removed completely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 products were not removed completely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No plug-in of these products was found on this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plug-ins were removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An earlier removal was interrupted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plug-in bundles it was removing that still wait in a hidden folder: %1. Finish now deletes them; it asks for the administrator password. Otherwise the next removal finishes them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The interrupted removal was not finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The interrupted removal is finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plug-in bundles it left that are now deleted: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the user with the number %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 belongs to %2, not to the administrator (root).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Users other than its owner can change %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be checked: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plug-ins in %1 are not listed, and nothing in it is removed: %2 Another program could then change what is removed behind the removal&apos;s back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To make it safe, an administrator can give it to root, in a terminal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To make it safe, an administrator can take away the others&apos; right to change it, in a terminal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To make it safe, an administrator can move the plug-ins to a folder that only root can change, and link %1 there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Then open this window again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The VST folder is not listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A plug-in folder is not listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 plug-in folders are not listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These folders are not safe to work in, so their plug-ins are not listed and nothing in them is removed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not every plug-in is listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entries of %1 that are not listed: %2. The folder holds more, or larger, bundles than the window reads. Once a removal is over, the list takes in those that then fit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not be set aside to be put back later, so it was left where it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not be set aside to be put back later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another bundle of its name is in its place now; both are kept, and this one stays held</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a plug-in of that name is installed again; both are kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder it lay in is gone, so it stays held</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its folder is gone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All together: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held until you delete them for good, which frees %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rq::RemoveQuorvane</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting %1 Products</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This action will remove %1 Quorvane plug-ins from your computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed products</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all products</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Products</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll the product list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not listed, because it is not safe to work in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Quorvane plug-ins were found in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Installed Products Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Installed Products Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing of that removal is held any more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its plug-ins were put back or deleted for good meanwhile.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
