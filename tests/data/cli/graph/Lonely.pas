unit Lonely;

interface

uses Classes;

implementation

end.
