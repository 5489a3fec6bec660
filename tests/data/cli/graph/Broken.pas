unit Broken;

interface

uses Classes,
  ;

implementation

end.
